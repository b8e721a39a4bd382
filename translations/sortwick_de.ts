<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Autostart</name>
    <message>
        <source>The autostart entry %1 cannot be removed.</source>
        <translation>Der Autostart-Eintrag %1 kann nicht entfernt werden.</translation>
    </message>
    <message>
        <source>The program&apos;s path %1 cannot be written into an autostart entry.</source>
        <translation>Der Pfad des Programms, %1, kann nicht in einen Autostart-Eintrag geschrieben werden.</translation>
    </message>
    <message>
        <source>The autostart entry %1 cannot be written: %2</source>
        <translation>Der Autostart-Eintrag %1 kann nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Keeps the folder &quot;Sortwick&quot; on your desktop sorted by file extension.
Starts hidden in the notification area; a second start shows the window of the copy that runs.</source>
        <translation>Hält den Ordner „Sortwick“ auf Ihrem Schreibtisch nach Dateiendungen sortiert.
Startet verborgen im Infobereich; ein zweiter Start zeigt das Fenster der laufenden Kopie.</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.</source>
        <translation>„%1 --help“ liefert weitere Informationen.</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;.</source>
        <translation>unerwartetes Argument „%1“.</translation>
    </message>
    <message>
        <source>moved</source>
        <translation>verschoben</translation>
    </message>
    <message>
        <source>renamed</source>
        <translation>umbenannt</translation>
    </message>
    <message>
        <source>moved to ERR</source>
        <translation>nach ERR verschoben</translation>
    </message>
    <message>
        <source>overwrote</source>
        <translation>überschrieben</translation>
    </message>
    <message>
        <source>folder removed</source>
        <translation>Ordner entfernt</translation>
    </message>
    <message>
        <source>put back</source>
        <translation>zurückgelegt</translation>
    </message>
    <message>
        <source>restored</source>
        <translation>wiederhergestellt</translation>
    </message>
    <message>
        <source>folder made</source>
        <translation>Ordner angelegt</translation>
    </message>
    <message>
        <source> (the file it replaced was deleted)</source>
        <translation> (die ersetzte Datei wurde gelöscht)</translation>
    </message>
    <message>
        <source> (partly undone: %1 of %2 put back)</source>
        <translation> (teilweise rückgängig gemacht: %1 von %2 zurückgelegt)</translation>
    </message>
    <message>
        <source> (the file it replaced went to %1)</source>
        <translation> (die ersetzte Datei liegt in %1)</translation>
    </message>
    <message>
        <source>cannot read the journal in %1.</source>
        <translation>das Protokoll in %1 kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>%1 damaged records of the journal were skipped.</source>
        <translation>%1 beschädigte Einträge des Protokolls wurden übersprungen.</translation>
    </message>
    <message>
        <source>%1 files of the journal in %2 could not be read; their operations are not listed.</source>
        <translation>%1 Dateien des Protokolls in %2 konnten nicht gelesen werden; ihre Vorgänge fehlen in der Liste.</translation>
    </message>
    <message>
        <source>changed since the sort</source>
        <translation>seit dem Sortieren geändert</translation>
    </message>
    <message>
        <source>no longer there</source>
        <translation>nicht mehr vorhanden</translation>
    </message>
    <message>
        <source>its old place is taken by another file</source>
        <translation>ihr alter Platz ist von einer anderen Datei belegt</translation>
    </message>
    <message>
        <source>a folder on the way is a link or no folder, or it cannot be done here</source>
        <translation>ein Ordner auf dem Weg ist ein Link oder kein Ordner, oder es ist hier nicht möglich</translation>
    </message>
    <message>
        <source>the system refused: %1</source>
        <translation>das System hat abgelehnt: %1</translation>
    </message>
    <message>
        <source>the system refused</source>
        <translation>das System hat abgelehnt</translation>
    </message>
    <message>
        <source>folder %1</source>
        <translation>Ordner %1</translation>
    </message>
    <message>
        <source>the file %1 had replaced, kept at %2</source>
        <translation>die von %1 ersetzte Datei, aufbewahrt in %2</translation>
    </message>
    <message>
        <source>The undo was stopped before it ended.</source>
        <translation>Das Rückgängigmachen wurde vor seinem Ende angehalten.</translation>
    </message>
    <message>
        <source>no desktop folder was found, so there is nothing to undo.</source>
        <translation>es wurde kein Schreibtischordner gefunden, daher gibt es nichts rückgängig zu machen.</translation>
    </message>
    <message>
        <source>Nothing to undo.</source>
        <translation>Nichts rückgängig zu machen.</translation>
    </message>
    <message>
        <source>The latest sorts were not recorded, as the journal of moves could not be written, so nothing was put back. The next undo goes on with the sorts it recorded.</source>
        <translation>Die letzten Sortierungen wurden nicht aufgezeichnet, da das Protokoll der Verschiebungen nicht geschrieben werden konnte. Daher wurde nichts zurückgelegt. Das nächste Rückgängigmachen macht mit den aufgezeichneten Sortierungen weiter.</translation>
    </message>
    <message>
        <source>the journal cannot be written (%1); the undo is not recorded.</source>
        <translation>das Protokoll kann nicht geschrieben werden (%1); das Rückgängigmachen wird nicht festgehalten.</translation>
    </message>
    <message>
        <source>When Sortwick starts, it leaves these files where they are until they change or you choose Move.</source>
        <translation>Beim Start lässt Sortwick diese Dateien liegen, bis sie sich ändern oder Sie „Verschieben“ wählen.</translation>
    </message>
    <message>
        <source>Sortwick runs, but did not answer the request to undo its last sort.</source>
        <translation>Sortwick läuft, hat aber auf die Bitte, die letzte Sortierung rückgängig zu machen, nicht geantwortet.</translation>
    </message>
    <message>
        <source>Asked the running Sortwick to undo its last sort; it shows what it put back.</source>
        <translation>Das laufende Sortwick wurde gebeten, die letzte Sortierung rückgängig zu machen; es zeigt, was es zurückgelegt hat.</translation>
    </message>
    <message>
        <source>Print the last N file operations (%1 unless N is given), newest first, and exit.</source>
        <translation>Die letzten N Dateivorgänge ausgeben (%1, wenn N fehlt), den neuesten zuerst, und beenden.</translation>
    </message>
    <message>
        <source>Undo the last sort: ask the running Sortwick to, or, when none runs, put back its files here and print what came back; then exit.</source>
        <translation>Die letzte Sortierung rückgängig machen: das laufende Sortwick darum bitten oder, wenn keines läuft, die Dateien selbst zurücklegen und ausgeben, was zurückkam; dann beenden.</translation>
    </message>
    <message>
        <source>With --recent: how many to print.</source>
        <translation>Mit --recent: wie viele ausgegeben werden.</translation>
    </message>
    <message>
        <source>--recent and --undo-last cannot be given together.</source>
        <translation>--recent und --undo-last können nicht zusammen angegeben werden.</translation>
    </message>
    <message>
        <source>--recent wants a whole number above 0, not &apos;%1&apos;.</source>
        <translation>--recent erwartet eine ganze Zahl über 0, nicht „%1“.</translation>
    </message>
    <message>
        <source>the drop folder %1 is not there (renamed, moved or removed?), so nothing was put back and nothing was made.</source>
        <translation>der Ablageordner %1 ist nicht vorhanden (umbenannt, verschoben oder gelöscht?), daher wurde nichts zurückgelegt und nichts angelegt.</translation>
    </message>
    <message>
        <source>another &apos;sortwick --undo-last&apos; is undoing the last sort now; nothing more was undone.</source>
        <translation>ein anderes „sortwick --undo-last“ macht gerade die letzte Sortierung rückgängig; es wurde nichts weiter rückgängig gemacht.</translation>
    </message>
    <message>
        <source>the running Sortwick is undoing a sort already; nothing more was undone.</source>
        <translation>das laufende Sortwick macht bereits eine Sortierung rückgängig; es wurde nichts weiter rückgängig gemacht.</translation>
    </message>
    <message>
        <source>Copyright (c) 2026 The Sortwick developers</source>
        <translation>Copyright (c) 2026 The Sortwick developers</translation>
    </message>
    <message>
        <source>License: MIT &lt;https://opensource.org/licenses/MIT&gt;. This is free software: you may change and share it. There is NO WARRANTY.</source>
        <translation>Lizenz: MIT &lt;https://opensource.org/licenses/MIT&gt;. Dies ist freie Software: Sie dürfen sie ändern und weitergeben. Es gibt KEINE GARANTIE.</translation>
    </message>
    <message>
        <source>cannot find the journal&apos;s folder.</source>
        <translation>der Ordner des Protokolls kann nicht gefunden werden.</translation>
    </message>
    <message>
        <source>Left where they are:</source>
        <translation>Liegen geblieben:</translation>
    </message>
    <message>
        <source>no desktop folder was found, so there is nothing to preview.</source>
        <translation>es wurde kein Schreibtischordner gefunden, daher gibt es nichts vorauszusehen.</translation>
    </message>
    <message>
        <source>the drop folder %1 is not there (renamed, moved or removed?), so there is nothing to preview.</source>
        <translation>der Ablageordner %1 ist nicht vorhanden (umbenannt, verschoben oder gelöscht?), daher gibt es nichts vorauszusehen.</translation>
    </message>
    <message>
        <source>%1 is too large to be a settings file, so the groups are not known and nothing was previewed.</source>
        <translation>%1 ist zu groß für eine Einstellungsdatei, daher sind die Gruppen nicht bekannt und es wurde keine Vorschau erstellt.</translation>
    </message>
    <message>
        <source>cannot read %1 (%2), so the groups are not known and nothing was previewed.</source>
        <translation>%1 kann nicht gelesen werden (%2), daher sind die Gruppen nicht bekannt und es wurde keine Vorschau erstellt.</translation>
    </message>
    <message>
        <source>the last %1 groups of the settings file are past the most Sortwick takes; no sort uses them.</source>
        <translation>die letzten %1 Gruppen der Einstellungsdatei liegen über dem, was Sortwick aufnimmt; keine Sortierung verwendet sie.</translation>
    </message>
    <message>
        <source>cannot read the journal, so files an undo put back are listed as the next sort would find them otherwise.</source>
        <translation>das Protokoll kann nicht gelesen werden, daher werden Dateien, die ein Rückgängig zurückgelegt hat, so aufgeführt, wie die nächste Sortierung sie sonst vorfände.</translation>
    </message>
    <message>
        <source>Exit status: 0 when done; 1 when --recent cannot read the journal, when --undo-last cannot put back every file of the last sort or reach the running copy, or when --preview finds no drop folder or cannot read the settings; 2 for a wrong option or argument.</source>
        <translation>Rückgabewert: 0, wenn erledigt; 1, wenn --recent das Protokoll nicht lesen kann, wenn --undo-last nicht jede Datei der letzten Sortierung zurücklegen oder die laufende Kopie nicht erreichen kann, oder wenn --preview keinen Ablageordner findet oder die Einstellungen nicht lesen kann; 2 bei einer falschen Option oder einem falschen Argument.</translation>
    </message>
    <message>
        <source>Print where the next sort would put each waiting file, or why it stays, then the counts; move nothing and exit.</source>
        <translation>Für jede wartende Datei ausgeben, wohin die nächste Sortierung sie legen würde oder warum sie bleibt, dann die Anzahlen; nichts verschieben und beenden.</translation>
    </message>
    <message>
        <source>--preview cannot be given together with %1.</source>
        <translation>--preview kann nicht zusammen mit %1 angegeben werden.</translation>
    </message>
</context>
<context>
    <name>NoticeTexts</name>
    <message>
        <source>1 file put back stays until it changes or you press Move</source>
        <translation>1 zurückgelegte Datei bleibt liegen, bis sie sich ändert oder Sie auf Verschieben klicken</translation>
    </message>
    <message>
        <source>%1 files put back stay until they change or you press Move</source>
        <translation>%1 zurückgelegte Dateien bleiben liegen, bis sie sich ändern oder Sie auf Verschieben klicken</translation>
    </message>
    <message>
        <source>holds a comma (&quot;,&quot;) and a double quote (&quot;), which %1 cannot hold together</source>
        <translation>enthält ein Komma („,“) und ein doppeltes Anführungszeichen (&quot;), die %1 nicht zusammen aufnehmen kann</translation>
    </message>
    <message>
        <source>holds a line break, which would end its record in %1</source>
        <translation>enthält einen Zeilenumbruch, der seinen Eintrag in %1 beenden würde</translation>
    </message>
    <message>
        <source>begins with a double quote (&quot;), which %1 would read as a quoted value</source>
        <translation>beginnt mit einem doppelten Anführungszeichen (&quot;), das %1 als Wert in Anführungszeichen lesen würde</translation>
    </message>
    <message>
        <source>is &quot;Timer&quot;, the name of the interval record in %1</source>
        <translation>lautet „Timer“, der Name des Intervall-Eintrags in %1</translation>
    </message>
    <message>
        <source>group %1</source>
        <translation>Gruppe %1</translation>
    </message>
    <message>
        <source>group %1 (&quot;%2&quot; to &quot;%3&quot;)</source>
        <translation>Gruppe %1 („%2“ nach „%3“)</translation>
    </message>
    <message>
        <source>The extension of %1</source>
        <translation>Die Endung von %1</translation>
    </message>
    <message>
        <source>The folder of %1</source>
        <translation>Der Ordner von %1</translation>
    </message>
    <message>
        <source>%1 holds a character that %2 cannot store</source>
        <translation>%1 enthält ein Zeichen, das %2 nicht speichern kann</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <comment>the value of a group, then what it holds</comment>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>The group list is full (%1 groups); delete a group before adding another.</source>
        <translation>Die Gruppenliste ist voll (%1 Gruppen); löschen Sie eine Gruppe, bevor Sie eine weitere hinzufügen.</translation>
    </message>
    <message>
        <source>The interval text holds a character that %1 cannot store</source>
        <translation>Der Intervalltext enthält ein Zeichen, das %1 nicht speichern kann</translation>
    </message>
    <message>
        <source>The interval text %1</source>
        <translation>Der Intervalltext %1</translation>
    </message>
    <message>
        <source>The groups would make %1 larger than it may be</source>
        <translation>Die Gruppen würden %1 größer machen als erlaubt</translation>
    </message>
    <message>
        <source>%1 was not saved and stays as it was.</source>
        <translation>%1 wurde nicht gespeichert und bleibt, wie es war.</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 Datei</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>%1 Dateien</translation>
    </message>
    <message>
        <source>The drop folder is not there, so nothing was put back.</source>
        <translation>Der Ablageordner ist nicht vorhanden, daher wurde nichts zurückgelegt.</translation>
    </message>
    <message>
        <source>Put back %1, and %2 that had been replaced came back from the trash.</source>
        <translation>%1 zurückgelegt, und %2, die ersetzt worden waren, kamen aus dem Papierkorb zurück.</translation>
    </message>
    <message>
        <source>Put back %1.</source>
        <translation>%1 zurückgelegt.</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <comment>files put back: their names</comment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1: %2 and 1 other</source>
        <comment>files put back: the first names</comment>
        <translation>%1: %2 und 1 weitere</translation>
    </message>
    <message>
        <source>%1: %2 and %3 others</source>
        <comment>files put back: the first names</comment>
        <translation>%1: %2 und %3 weitere</translation>
    </message>
    <message>
        <source>&amp;Undo Last Sort (nothing to undo)</source>
        <translation>Letzte Sortierung &amp;rückgängig machen (nichts rückgängig zu machen)</translation>
    </message>
    <message>
        <source>&amp;Undo Last Sort (1 file, %1)</source>
        <translation>Letzte Sortierung &amp;rückgängig machen (1 Datei, %1)</translation>
    </message>
    <message>
        <source>&amp;Undo Last Sort (%1 files, %2)</source>
        <translation>Letzte Sortierung &amp;rückgängig machen (%1 Dateien, %2)</translation>
    </message>
    <message>
        <source>&amp;Undo Last Sort</source>
        <translation>Letzte Sortierung &amp;rückgängig machen</translation>
    </message>
    <message>
        <source>%1 could not be put back and stay where they are:</source>
        <translation>%1 konnten nicht zurückgelegt werden und bleiben, wo sie sind:</translation>
    </message>
    <message>
        <source>changed since the sort</source>
        <translation>seit dem Sortieren geändert</translation>
    </message>
    <message>
        <source>no longer there</source>
        <translation>nicht mehr vorhanden</translation>
    </message>
    <message>
        <source>their old place is taken by another file</source>
        <translation>ihr alter Platz ist von einer anderen Datei belegt</translation>
    </message>
    <message>
        <source>a folder on the way is a link or no folder</source>
        <translation>ein Ordner auf dem Weg ist eine Verknüpfung oder kein Ordner</translation>
    </message>
    <message>
        <source>the system refused</source>
        <translation>das System hat abgelehnt</translation>
    </message>
    <message>
        <source>Nothing was added; correct the field and click Save again.</source>
        <translation>Es wurde nichts hinzugefügt; korrigieren Sie das Feld und klicken Sie erneut auf Speichern.</translation>
    </message>
    <message>
        <source>No desktop folder was found, so Sortwick has no place for its drop folder and ends now. No file or folder was sorted or moved.</source>
        <translation>Es wurde kein Schreibtischordner gefunden, daher hat Sortwick keinen Platz für seinen Ablageordner und wird jetzt beendet. Keine Datei und kein Ordner wurde sortiert oder verschoben.</translation>
    </message>
    <message>
        <source>The drop folder %1 could not be created: %2: %3</source>
        <translation>Der Ablageordner %1 konnte nicht angelegt werden: %2: %3</translation>
    </message>
    <message>
        <source>Sortwick goes on running and tries again before every sort.</source>
        <translation>Sortwick läuft weiter und versucht es vor jedem Sortieren erneut.</translation>
    </message>
    <message>
        <source>%1 could not be read: %2 (error %3).</source>
        <translation>%1 konnte nicht gelesen werden: %2 (Fehler %3).</translation>
    </message>
    <message>
        <source>The group list starts empty, and Sortwick does not save over the file, so the groups in it are kept. Make the file readable (check its rights, or close the program that holds it) and start Sortwick again.</source>
        <translation>Die Gruppenliste beginnt leer, und Sortwick speichert nicht über die Datei, damit die Gruppen darin erhalten bleiben. Machen Sie die Datei lesbar (prüfen Sie ihre Rechte oder schließen Sie das Programm, das sie geöffnet hält) und starten Sie Sortwick erneut.</translation>
    </message>
    <message>
        <source>%1 in %2 is larger than %3 MB, so none of it was read.</source>
        <translation>%1 in %2 ist größer als %3 MB, daher wurde nichts davon gelesen.</translation>
    </message>
    <message>
        <source>%1 in %2 holds %3 groups; the list holds the first %4.</source>
        <translation>%1 in %2 enthält %3 Gruppen; die Liste enthält die ersten %4.</translation>
    </message>
    <message>
        <source>It is not overwritten, so nothing in it is lost: fix the file and start Sortwick again to save changes.</source>
        <translation>Sie wird nicht überschrieben, damit nichts darin verloren geht: Korrigieren Sie die Datei und starten Sie Sortwick erneut, um Änderungen zu speichern.</translation>
    </message>
    <message>
        <source>%1 could not be read when Sortwick started, so it is not overwritten: that would lose the groups it holds. Fix the file in %2 and start Sortwick again.</source>
        <translation>%1 konnte beim Start von Sortwick nicht gelesen werden und wird daher nicht überschrieben: Das würde die Gruppen darin verlieren. Korrigieren Sie die Datei in %2 und starten Sie Sortwick erneut.</translation>
    </message>
    <message>
        <source>%1 is read-only, so the settings were not saved; the file stays as it was.</source>
        <translation>%1 ist schreibgeschützt, daher wurden die Einstellungen nicht gespeichert; die Datei bleibt, wie sie war.</translation>
    </message>
    <message>
        <source>Clear the file&apos;s read-only mark and click Save again.</source>
        <translation>Heben Sie den Schreibschutz der Datei auf und klicken Sie erneut auf Speichern.</translation>
    </message>
    <message>
        <source>%1 could not be saved: %2 (error %3). The file stays as it was.</source>
        <translation>%1 konnte nicht gespeichert werden: %2 (Fehler %3). Die Datei bleibt, wie sie war.</translation>
    </message>
    <message>
        <source>Free some space on its drive, or close the program that holds the file, and click Save again.</source>
        <translation>Schaffen Sie Platz auf ihrem Laufwerk oder schließen Sie das Programm, das die Datei geöffnet hält, und klicken Sie erneut auf Speichern.</translation>
    </message>
    <message>
        <source>Saving is refused until that group is deleted, so the file is never written wrong.</source>
        <translation>Speichern wird abgelehnt, bis diese Gruppe gelöscht ist, damit die Datei nie falsch geschrieben wird.</translation>
    </message>
    <message>
        <source>These groups cannot take any file: their folder or extension holds a character no file name can hold, or their folder does not lie inside the drop folder. Their files go to Misc; delete them and add them again as they should be.</source>
        <translation>Diese Gruppen können keine Datei aufnehmen: Ihr Ordner oder ihre Endung enthält ein Zeichen, das kein Dateiname enthalten kann, oder ihr Ordner liegt nicht im Ablageordner. Ihre Dateien kommen nach Misc; löschen Sie sie und fügen Sie sie richtig wieder hinzu.</translation>
    </message>
    <message>
        <source>The File Extension cannot be saved: it %1.</source>
        <translation>Die Dateiendung kann nicht gespeichert werden: Sie %1.</translation>
    </message>
    <message>
        <source>The Folder Name cannot be saved: it %1.</source>
        <translation>Der Ordnername kann nicht gespeichert werden: Er %1.</translation>
    </message>
    <message>
        <source>The Folder Name &quot;%1&quot; does not name a folder inside the drop folder: it must not be empty, start with &quot;/&quot; or &quot;\&quot; or a drive, or hold a &quot;.&quot; or &quot;..&quot; level.</source>
        <translation>Der Ordnername „%1“ bezeichnet keinen Ordner im Ablageordner: Er darf nicht leer sein, nicht mit „/“, „\“ oder einem Laufwerk beginnen und keine Ebene „.“ oder „..“ enthalten.</translation>
    </message>
    <message>
        <source>The group was saved as &quot;%1&quot; to &quot;%2&quot;.</source>
        <translation>Die Gruppe wurde als „%1“ nach „%2“ gespeichert.</translation>
    </message>
    <message>
        <source>A File Extension is written without its dot, as &quot;pdf&quot; for &quot;.pdf&quot; files.</source>
        <translation>Eine Dateiendung wird ohne ihren Punkt geschrieben, etwa „pdf“ für „.pdf“-Dateien.</translation>
    </message>
    <message>
        <source>The blanks at the start and at the end of the fields were left out.</source>
        <translation>Die Leerzeichen am Anfang und am Ende der Felder wurden weggelassen.</translation>
    </message>
    <message>
        <source>There is no sort to undo.</source>
        <translation>Es gibt kein Sortieren, das rückgängig gemacht werden kann.</translation>
    </message>
    <message>
        <source>The latest sorts were not recorded, as the journal of moves could not be written, so nothing was put back: Undo Last Sort never puts back an older sort in their place.</source>
        <translation>Die letzten Sortierungen wurden nicht aufgezeichnet, da das Protokoll der Verschiebungen nicht geschrieben werden konnte. Daher wurde nichts zurückgelegt: „Letzte Sortierung rückgängig machen“ legt nie an ihrer Stelle ein älteres Sortieren zurück.</translation>
    </message>
    <message>
        <source>To put back an older sort, choose it in Recent Moves. Once the journal records again, Undo Last Sort goes on with the sorts it recorded.</source>
        <translation>Um ein älteres Sortieren zurückzulegen, wählen Sie es unter „Letzte Verschiebungen“. Sobald das Protokoll wieder aufzeichnet, macht „Letzte Sortierung rückgängig machen“ mit den aufgezeichneten Sortierungen weiter.</translation>
    </message>
    <message>
        <source>The journal of moves in %1 cannot be read, so it is not known which sort was the last one, and nothing was put back. Check that the folder and its files can be read, then try again.</source>
        <translation>Das Protokoll der Verschiebungen in %1 kann nicht gelesen werden. Daher ist nicht bekannt, welches Sortieren das letzte war, und es wurde nichts zurückgelegt. Prüfen Sie, ob der Ordner und seine Dateien gelesen werden können, und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <source>The undo of the sort at %1 had been interrupted; this one took up the remaining %2.</source>
        <translation>Das Rückgängigmachen des Sortierens von %1 war unterbrochen worden; dieses hat die verbleibenden %2 übernommen.</translation>
    </message>
    <message>
        <source>The folder %1 lies more than %2 folders deep in the drop folder, so Sortwick does not look inside it and its files are not sorted.</source>
        <translation>Der Ordner %1 liegt mehr als %2 Ordner tief im Ablageordner, daher schaut Sortwick nicht hinein, und seine Dateien werden nicht sortiert.</translation>
    </message>
    <message>
        <source>Move the files you want sorted to a folder nearer the top of the drop folder.</source>
        <translation>Verschieben Sie die Dateien, die sortiert werden sollen, in einen Ordner weiter oben im Ablageordner.</translation>
    </message>
    <message>
        <source>sorted 1 file</source>
        <translation>1 Datei sortiert</translation>
    </message>
    <message>
        <source>sorted %1 files</source>
        <translation>%1 Dateien sortiert</translation>
    </message>
    <message>
        <source>renamed 1 file</source>
        <translation>1 Datei umbenannt</translation>
    </message>
    <message>
        <source>renamed %1 files</source>
        <translation>%1 Dateien umbenannt</translation>
    </message>
    <message>
        <source>moved 1 file to ERR</source>
        <translation>1 Datei nach ERR verschoben</translation>
    </message>
    <message>
        <source>moved %1 files to ERR</source>
        <translation>%1 Dateien nach ERR verschoben</translation>
    </message>
    <message>
        <source>replaced 1 waiting file</source>
        <translation>1 wartende Datei ersetzt</translation>
    </message>
    <message>
        <source>replaced %1 waiting files</source>
        <translation>%1 wartende Dateien ersetzt</translation>
    </message>
    <message>
        <source>nothing sorted</source>
        <translation>nichts sortiert</translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <comment>what a pass did, and when</comment>
        <translation>%1 um %2</translation>
    </message>
    <message>
        <source>%1; 1 question</source>
        <translation>%1; 1 Frage</translation>
    </message>
    <message>
        <source>%1; %2 questions</source>
        <translation>%1; %2 Fragen</translation>
    </message>
    <message>
        <source>Too many folders to watch: new files are sorted on the timer</source>
        <translation>Zu viele Ordner zum Beobachten: Neue Dateien werden nach Zeitplan sortiert</translation>
    </message>
    <message>
        <source>the journal of moves cannot be written, sorting goes on without it: %1</source>
        <translation>das Protokoll der Verschiebungen kann nicht geschrieben werden, Sortieren geht ohne es weiter: %1</translation>
    </message>
    <message>
        <source>the journal of moves records again</source>
        <translation>das Protokoll der Verschiebungen zeichnet wieder auf</translation>
    </message>
    <message>
        <source>Sortwick: a question waits</source>
        <translation>Sortwick: Eine Frage wartet auf Antwort</translation>
    </message>
    <message>
        <source>Could not be determined</source>
        <translation>Konnte nicht ermittelt werden</translation>
    </message>
    <message>
        <source>Unexpected error</source>
        <translation>Unerwarteter Fehler</translation>
    </message>
    <message>
        <source>Error %1 : %2</source>
        <translation>Fehler %1: %2</translation>
    </message>
    <message>
        <source>The Folder Name holds %1, which is no date: a folder may hold &lt;year&gt;, &lt;month&gt; and &lt;day&gt;, which the date of each file fills in.</source>
        <translation>Der Ordnername enthält %1, das ist kein Datum: Ein Ordner darf &lt;year&gt;, &lt;month&gt; und &lt;day&gt; enthalten, die mit dem Datum jeder Datei gefüllt werden.</translation>
    </message>
    <message>
        <source>The File Extension holds %1, but only a Folder Name is filled with dates: a file&apos;s name never holds one, so the group would catch no file.</source>
        <translation>Die Dateiendung enthält %1, aber nur ein Ordnername wird mit Daten gefüllt: Ein Dateiname enthält nie eines, daher würde die Gruppe keine Datei erfassen.</translation>
    </message>
    <message>
        <source>the date of 1 file could not be read: it went to its group&apos;s folder without the date</source>
        <translation>das Datum von 1 Datei konnte nicht gelesen werden: Sie kam in den Ordner ihrer Gruppe ohne das Datum</translation>
    </message>
    <message>
        <source>the date of %1 files could not be read: they went to their group&apos;s folder without the date</source>
        <translation>das Datum von %1 Dateien konnte nicht gelesen werden: Sie kamen in den Ordner ihrer Gruppe ohne das Datum</translation>
    </message>
    <message>
        <source>Click the icon to answer it</source>
        <translation>Klicken Sie auf das Symbol, um sie zu beantworten</translation>
    </message>
    <message>
        <source>%1 could not be read: %2 (error %3). Sortwick uses the default preferences and does not write over the file.</source>
        <translation>%1 konnte nicht gelesen werden: %2 (Fehler %3). Sortwick verwendet die Standardeinstellungen und überschreibt die Datei nicht.</translation>
    </message>
    <message>
        <source>Give Sortwick the right to read the file, or remove it, and start Sortwick again.</source>
        <translation>Geben Sie Sortwick das Recht, die Datei zu lesen, oder entfernen Sie sie, und starten Sie Sortwick neu.</translation>
    </message>
    <message>
        <source>%1 is larger than a preferences file can be, so it was not read. Sortwick uses the default preferences and does not write over the file.</source>
        <translation>%1 ist größer, als eine Einstellungsdatei sein kann, und wurde daher nicht gelesen. Sortwick verwendet die Standardeinstellungen und überschreibt die Datei nicht.</translation>
    </message>
    <message>
        <source>Remove the file and start Sortwick again.</source>
        <translation>Entfernen Sie die Datei und starten Sie Sortwick neu.</translation>
    </message>
    <message>
        <source>Line %1 of %2 gives %3 the value &quot;%4&quot;, which is neither true nor false; the default is used.</source>
        <translation>Zeile %1 von %2 gibt %3 den Wert „%4“, der weder true noch false ist; der Standardwert wird verwendet.</translation>
    </message>
    <message>
        <source>Set the value to true or false, or change the preference from the tray menu.</source>
        <translation>Setzen Sie den Wert auf true oder false, oder ändern Sie die Einstellung über das Menü im Infobereich.</translation>
    </message>
    <message>
        <source>%1 could not be saved: %2 (error %3). The change holds until Sortwick ends.</source>
        <translation>%1 konnte nicht gespeichert werden: %2 (Fehler %3). Die Änderung gilt, bis Sortwick endet.</translation>
    </message>
    <message>
        <source>%1 was not read at start, so the change was not saved over it. The change holds until Sortwick ends.</source>
        <translation>%1 wurde beim Start nicht gelesen, daher wurde die Änderung nicht darüber gespeichert. Die Änderung gilt, bis Sortwick endet.</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Angehalten</translation>
    </message>
    <message>
        <source>No file manager opened the drop folder %1.</source>
        <translation>Kein Dateimanager hat den Ablageordner %1 geöffnet.</translation>
    </message>
    <message>
        <source>Install a file manager, or open the folder by hand.</source>
        <translation>Installieren Sie einen Dateimanager, oder öffnen Sie den Ordner von Hand.</translation>
    </message>
    <message>
        <source>the drop folder was removed, so Sortwick made it again</source>
        <translation>der Ablageordner wurde entfernt, daher hat Sortwick ihn neu angelegt</translation>
    </message>
    <message>
        <source>the drop folder</source>
        <translation>Ablageordner</translation>
    </message>
    <message>
        <source>Sorted %1 to %2</source>
        <comment>one file, its folder</comment>
        <translation>%1 nach %2 sortiert</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <comment>files, their folder</comment>
        <translation>%1 nach %2</translation>
    </message>
    <message>
        <source>%1 to other folders</source>
        <translation>%1 in andere Ordner</translation>
    </message>
    <message>
        <source>Sorted %1 files: %2</source>
        <translation>%1 Dateien sortiert: %2</translation>
    </message>
    <message>
        <source>Sortwick asked you about 1 file</source>
        <translation>Sortwick hat Sie zu 1 Datei gefragt</translation>
    </message>
    <message>
        <source>Sortwick asked you about %1 files</source>
        <translation>Sortwick hat Sie zu %1 Dateien gefragt</translation>
    </message>
    <message>
        <source>the first sort is running</source>
        <translation>die erste Sortierung läuft</translation>
    </message>
    <message>
        <source>it is not the full path of a folder.</source>
        <translation>er ist kein vollständiger Pfad eines Ordners.</translation>
    </message>
    <message>
        <source>it is the top of a drive, and sorting it would take in everything on it.</source>
        <translation>er ist die oberste Ebene eines Laufwerks, und ihn zu sortieren erfasste alles darauf.</translation>
    </message>
    <message>
        <source>it is your home folder, and sorting it would take in everything you keep there. Choose a folder inside it, such as Downloads.</source>
        <translation>er ist Ihr persönlicher Ordner, und ihn zu sortieren erfasste alles, was Sie dort aufbewahren. Wählen Sie einen Ordner darin, etwa Downloads.</translation>
    </message>
    <message>
        <source>it is sorted already.</source>
        <translation>er wird bereits sortiert.</translation>
    </message>
    <message>
        <source>it lies inside a folder that is sorted already, whose sort would move its files.</source>
        <translation>er liegt in einem Ordner, der bereits sortiert wird und dessen Sortierung seine Dateien verschieben würde.</translation>
    </message>
    <message>
        <source>it holds another sorted folder, so its sub-folders cannot be sorted too.</source>
        <translation>er enthält einen anderen sortierten Ordner, daher können seine Unterordner nicht mitsortiert werden.</translation>
    </message>
    <message>
        <source>it holds Sortwick&apos;s settings.</source>
        <translation>er enthält die Einstellungen von Sortwick.</translation>
    </message>
    <message>
        <source>it holds Sortwick&apos;s journal of moves.</source>
        <translation>er enthält das Protokoll der Verschiebungen von Sortwick.</translation>
    </message>
    <message>
        <source>no folder is there.</source>
        <translation>dort ist kein Ordner.</translation>
    </message>
    <message>
        <source>Sortwick cannot keep %1 tidy: %2</source>
        <translation>Sortwick kann %1 nicht aufgeräumt halten: %2</translation>
    </message>
    <message>
        <source>Nothing was changed.</source>
        <translation>Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>The sorted folder %1 is not there, so it is not sorted for now.</source>
        <translation>Der sortierte Ordner %1 ist nicht vorhanden und wird daher vorerst nicht sortiert.</translation>
    </message>
    <message>
        <source>Sortwick sorts it again once it is back. If it is gone for good, remove it in Sorted Folders.</source>
        <translation>Sortwick sortiert ihn wieder, sobald er zurück ist. Ist er endgültig fort, entfernen Sie ihn unter Sortierte Ordner.</translation>
    </message>
    <message>
        <source>Preview: scanning… 1 file found</source>
        <translation>Vorschau: Durchsuchen… 1 Datei gefunden</translation>
    </message>
    <message>
        <source>Preview: scanning… %1 files found</source>
        <translation>Vorschau: Durchsuchen… %1 Dateien gefunden</translation>
    </message>
    <message>
        <source>Scanning… 1 file found</source>
        <translation>Durchsuchen… 1 Datei gefunden</translation>
    </message>
    <message>
        <source>Scanning… %1 files found</source>
        <translation>Durchsuchen… %1 Dateien gefunden</translation>
    </message>
    <message>
        <source>Sorting… %1 of %2 files</source>
        <translation>Sortieren… %1 von %2 Dateien</translation>
    </message>
    <message>
        <source>Preview: looking at %1 of %2 files…</source>
        <translation>Vorschau: %1 von %2 Dateien angesehen…</translation>
    </message>
    <message>
        <source>Undoing… %1 of %2 files</source>
        <translation>Rückgängigmachen… %1 von %2 Dateien</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <comment>a sorted folder&apos;s name: what its latest sort did</comment>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>QCommandLineParser</name>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>Zeigt die Hilfe zu den Befehlszeilenoptionen.</translation>
    </message>
    <message>
        <source>Displays help including Qt specific options.</source>
        <translation>Zeigt die Hilfe einschließlich der Qt-eigenen Optionen.</translation>
    </message>
    <message>
        <source>Displays version information.</source>
        <translation>Zeigt die Versionsangaben.</translation>
    </message>
    <message>
        <source>Usage: %1</source>
        <translation>Aufruf: %1</translation>
    </message>
    <message>
        <source>[options]</source>
        <translation>[Optionen]</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Optionen:</translation>
    </message>
    <message>
        <source>Arguments:</source>
        <translation>Argumente:</translation>
    </message>
    <message>
        <source>Unknown option &apos;%1&apos;.</source>
        <translation>Unbekannte Option „%1“.</translation>
    </message>
    <message>
        <source>Unknown options: %1.</source>
        <translation>Unbekannte Optionen: %1.</translation>
    </message>
    <message>
        <source>Missing value after &apos;%1&apos;.</source>
        <translation>Fehlender Wert nach „%1“.</translation>
    </message>
    <message>
        <source>Unexpected value after &apos;%1&apos;.</source>
        <translation>Unerwarteter Wert nach „%1“.</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>Sortwick does not use %1 for its lock, because it is not a folder. Remove it, then start Sortwick again.</source>
        <translation>Sortwick verwendet %1 nicht für seine Sperre, weil es kein Ordner ist. Entfernen Sie es und starten Sie Sortwick dann erneut.</translation>
    </message>
    <message>
        <source>Sortwick does not use the folder %1 for its lock, because it belongs to another user. Have it removed, or set XDG_RUNTIME_DIR to a folder of your own, then start Sortwick again.</source>
        <translation>Sortwick verwendet den Ordner %1 nicht für seine Sperre, weil er einem anderen Benutzer gehört. Lassen Sie ihn entfernen oder setzen Sie XDG_RUNTIME_DIR auf einen eigenen Ordner und starten Sie Sortwick dann erneut.</translation>
    </message>
    <message>
        <source>Sortwick does not use the folder %1 for its lock, because other users may open it. Make it yours alone (chmod 700) or remove it, then start Sortwick again.</source>
        <translation>Sortwick verwendet den Ordner %1 nicht für seine Sperre, weil andere Benutzer ihn öffnen dürfen. Machen Sie ihn allein zu Ihrem (chmod 700) oder entfernen Sie ihn und starten Sie Sortwick dann erneut.</translation>
    </message>
    <message>
        <source>Sortwick cannot make the folder %1 for its lock. Check that you may write to the folder above it, then start Sortwick again.</source>
        <translation>Sortwick kann den Ordner %1 für seine Sperre nicht anlegen. Prüfen Sie, ob Sie in den Ordner darüber schreiben dürfen, und starten Sie Sortwick dann erneut.</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>%1: there is no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set). Start Sortwick in a desktop session, or try it on a virtual display: xvfb-run -a %1</source>
        <translation>%1: Es gibt keine Anzeige, auf der das Fenster erscheinen kann (weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt). Starten Sie Sortwick in einer Desktop-Sitzung oder probieren Sie es auf einer virtuellen Anzeige aus: xvfb-run -a %1</translation>
    </message>
    <message>
        <source>%1: the display could not be opened; Qt&apos;s messages:</source>
        <translation>%1: Die Anzeige konnte nicht geöffnet werden; Meldungen von Qt:</translation>
    </message>
</context>
<context>
    <name>sortwick::qt::ClashDialog</name>
    <message>
        <source>modified %1</source>
        <translation>geändert am %1</translation>
    </message>
    <message>
        <source>%1 already exists, do you want to?</source>
        <translation>%1 ist bereits vorhanden. Was möchten Sie tun?</translation>
    </message>
    <message>
        <source>Incoming</source>
        <translation>Neue Datei</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Vorhandene Datei</translation>
    </message>
    <message>
        <source>&amp;Overwrite</source>
        <translation>&amp;Überschreiben</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Umbenennen</translation>
    </message>
    <message>
        <source>Move To &amp;Err</source>
        <translation>Nach &amp;Err verschieben</translation>
    </message>
    <message>
        <source>1 more file of this pass clashes</source>
        <translation>1 weitere Datei dieses Durchgangs hat denselben Namen</translation>
    </message>
    <message>
        <source>%1 more files of this pass clash</source>
        <translation>%1 weitere Dateien dieses Durchgangs haben denselben Namen</translation>
    </message>
    <message>
        <source>&amp;Do this for every clash in this pass</source>
        <translation>&amp;Dasselbe für jeden Namenskonflikt dieses Durchgangs tun</translation>
    </message>
</context>
<context>
    <name>sortwick::qt::DesktopNotifier</name>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Anzeigen</translation>
    </message>
</context>
<context>
    <name>sortwick::qt::GroupTableModel</name>
    <message>
        <source>Extension</source>
        <translation>Endung</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
</context>
<context>
    <name>sortwick::qt::MainWindow</name>
    <message>
        <source>Recheck Every</source>
        <translation>Prüfintervall</translation>
    </message>
    <message>
        <source>&amp;Recheck Every</source>
        <translation>&amp;Prüfintervall</translation>
    </message>
    <message>
        <source>User Desktop</source>
        <translation>Schreibtisch des Benutzers</translation>
    </message>
    <message>
        <source>Desktop</source>
        <translation>Schreibtisch</translation>
    </message>
    <message>
        <source>File Extension</source>
        <translation>Dateiendung</translation>
    </message>
    <message>
        <source>Folder Name</source>
        <translation>Ordnername</translation>
    </message>
    <message>
        <source>File E&amp;xtension</source>
        <translation>Datei&amp;endung</translation>
    </message>
    <message>
        <source>Folder &amp;Name</source>
        <translation>&amp;Ordnername</translation>
    </message>
    <message>
        <source>File types to automatically move</source>
        <translation>Automatisch zu verschiebende Dateitypen</translation>
    </message>
    <message>
        <source>&amp;File types to automatically move</source>
        <translation>Automatisch zu verschiebende &amp;Dateitypen</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save the settings and recheck the Misc Folder</source>
        <translation>Die Einstellungen speichern und den Ordner Misc erneut prüfen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Delete the selected group</source>
        <translation>Die ausgewählte Gruppe löschen</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Verschieben</translation>
    </message>
    <message>
        <source>Move the files now</source>
        <translation>Die Dateien jetzt verschieben</translation>
    </message>
    <message>
        <source>Tray</source>
        <translation>Infobereich</translation>
    </message>
    <message>
        <source>Send to the System Tray</source>
        <translation>In den Infobereich schicken</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Close the program</source>
        <translation>Das Programm beenden</translation>
    </message>
    <message>
        <source>Recent Moves</source>
        <translation>Letzte Verschiebungen</translation>
    </message>
    <message>
        <source>An extension without the dot, or a pattern for the whole file name: * stands for any characters, ? for one. Example: invoice*.pdf</source>
        <translation>Eine Endung ohne Punkt oder ein Muster für den ganzen Dateinamen: * steht für beliebige Zeichen, ? für eines. Beispiel: invoice*.pdf</translation>
    </message>
    <message>
        <source>A folder inside the drop folder; \ or / between levels. &lt;year&gt;, &lt;month&gt; and &lt;day&gt; are filled from each file&apos;s date. Example: Pictures\&lt;year&gt;\&lt;month&gt;</source>
        <translation>Ein Ordner im Ablageordner; \ oder / zwischen den Ebenen. &lt;year&gt;, &lt;month&gt; und &lt;day&gt; werden aus dem Datum jeder Datei gefüllt. Beispiel: Bilder\&lt;year&gt;\&lt;month&gt;</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>More Commands</source>
        <translation>Weitere Befehle</translation>
    </message>
    <message>
        <source>Start at &amp;Login</source>
        <translation>Beim &amp;Anmelden starten</translation>
    </message>
    <message>
        <source>Start at Login</source>
        <translation>Beim Anmelden starten</translation>
    </message>
    <message>
        <source>Undo Last Sort</source>
        <translation>Letzte Sortierung rückgängig machen</translation>
    </message>
    <message>
        <source>Sorted Folders</source>
        <translation>Sortierte Ordner</translation>
    </message>
</context>
<context>
    <name>sortwick::qt::PreviewModel</name>
    <message>
        <source>would clash with %1</source>
        <translation>träfe auf %1</translation>
    </message>
    <message>
        <source>stays: in use or still downloading</source>
        <translation>bleibt: in Gebrauch oder noch im Download</translation>
    </message>
    <message>
        <source>stays: put back by an undo</source>
        <translation>bleibt: von einem Rückgängig zurückgelegt</translation>
    </message>
    <message>
        <source>stays: already in its folder</source>
        <translation>bleibt: schon in seinem Ordner</translation>
    </message>
    <message>
        <source>stays: a file or folder is in the way</source>
        <translation>bleibt: eine Datei oder ein Ordner steht im Weg</translation>
    </message>
    <message>
        <source>its date cannot be read</source>
        <translation>sein Datum kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Destination</source>
        <translation>Ziel</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>Grund</translation>
    </message>
</context>
<context>
    <name>sortwick::qt::PreviewWindow</name>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Filter by name</source>
        <translation>Nach Namen filtern</translation>
    </message>
    <message>
        <source>Looking at the drop folder…</source>
        <translation>Der Ablageordner wird angesehen…</translation>
    </message>
    <message>
        <source>Sort &amp;Now</source>
        <translation>&amp;Jetzt sortieren</translation>
    </message>
    <message>
        <source>Sort the drop folder now, as the toolbar&apos;s Move does</source>
        <translation>Den Ablageordner jetzt sortieren, wie es Verschieben in der Werkzeugleiste tut</translation>
    </message>
    <message>
        <source>The drop folder is not there.</source>
        <translation>Der Ablageordner ist nicht da.</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 Datei</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>%1 Dateien</translation>
    </message>
    <message>
        <source>%1: %2 to move, %3 would clash, %4 stay</source>
        <comment>files in all, and by their fate</comment>
        <translation>%1: %2 zu verschieben, %3 mit Namenskonflikt, %4 bleiben</translation>
    </message>
    <message>
        <source>Files of the next sort</source>
        <translation>Dateien der nächsten Sortierung</translation>
    </message>
</context>
<context>
    <name>sortwick::qt::QtView</name>
    <message>
        <source>catches 1 waiting file</source>
        <translation>erfasst 1 wartende Datei</translation>
    </message>
    <message>
        <source>catches %1 waiting files</source>
        <translation>erfasst %1 wartende Dateien</translation>
    </message>
</context>
<context>
    <name>sortwick::qt::RecentMovesModel</name>
    <message>
        <source>Moved</source>
        <translation>Verschoben</translation>
    </message>
    <message>
        <source>Renamed</source>
        <translation>Umbenannt</translation>
    </message>
    <message>
        <source>To ERR</source>
        <translation>Nach ERR</translation>
    </message>
    <message>
        <source>(partly undone: %1 of %2 put back)</source>
        <translation>(teilweise rückgängig gemacht: %1 von %2 zurückgelegt)</translation>
    </message>
    <message>
        <source>Replaced</source>
        <translation>Ersetzt</translation>
    </message>
    <message>
        <source>Folder removed</source>
        <translation>Ordner entfernt</translation>
    </message>
    <message>
        <source>Put back</source>
        <translation>Zurückgelegt</translation>
    </message>
    <message>
        <source>Restored</source>
        <translation>Wiederhergestellt</translation>
    </message>
    <message>
        <source>Folder made</source>
        <translation>Ordner angelegt</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Von</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Nach</translation>
    </message>
</context>
<context>
    <name>sortwick::qt::RecentMovesWindow</name>
    <message>
        <source>Recent Moves</source>
        <translation>Letzte Verschiebungen</translation>
    </message>
    <message>
        <source>Filter by name</source>
        <translation>Nach Namen filtern</translation>
    </message>
    <message>
        <source>&amp;Show in Folder</source>
        <translation>Im &amp;Ordner zeigen</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>Put back every file of the selected row&apos;s sort</source>
        <translation>Jede Datei der Sortierung der gewählten Zeile zurücklegen</translation>
    </message>
    <message>
        <source>%1 of %2 operations</source>
        <translation>%1 von %2 Vorgängen</translation>
    </message>
    <message>
        <source>1 operation</source>
        <translation>1 Vorgang</translation>
    </message>
    <message>
        <source>%1 operations</source>
        <translation>%1 Vorgänge</translation>
    </message>
    <message>
        <source>Reading the journal…</source>
        <translation>Das Protokoll wird gelesen…</translation>
    </message>
    <message>
        <source>The journal in %1 cannot be read.</source>
        <translation>Das Protokoll in %1 kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>files of the journal that could not be read: %1</source>
        <translation>Dateien des Protokolls, die nicht gelesen werden konnten: %1</translation>
    </message>
    <message>
        <source>Recent moves, newest first</source>
        <translation>Letzte Verschiebungen, die neuesten zuerst</translation>
    </message>
    <message>
        <source>No file manager could be started to show the folder %1. Open it in a file manager of your choice, or install one (such as Files or Thunar).</source>
        <translation>Es konnte kein Dateimanager gestartet werden, um den Ordner %1 zu zeigen. Öffnen Sie ihn in einem Dateimanager Ihrer Wahl, oder installieren Sie einen (etwa Dateien oder Thunar).</translation>
    </message>
</context>
<context>
    <name>sortwick::qt::SortedFoldersModel</name>
    <message>
        <source>drop folder</source>
        <translation>Ablageordner</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>fehlt</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <comment>a folder, and what is known of it</comment>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>, </source>
        <comment>between two notes</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 is not there now. It is sorted again once it is back.</source>
        <translation>%1 ist zurzeit nicht vorhanden. Er wird wieder sortiert, sobald er zurück ist.</translation>
    </message>
    <message>
        <source>Sort the folders&apos; sub-folders too</source>
        <translation>Auch die Unterordner sortieren</translation>
    </message>
    <message>
        <source>The drop folder&apos;s sub-folders are always sorted.</source>
        <translation>Die Unterordner des Ablageordners werden immer sortiert.</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
</context>
<context>
    <name>sortwick::qt::SortedFoldersWindow</name>
    <message>
        <source>Sorted Folders</source>
        <translation>Sortierte Ordner</translation>
    </message>
    <message>
        <source>The files in each folder are sorted into folders inside it, by the same groups as the drop folder. The folders already in a folder you add are left as they are, unless its sub-folders are sorted too.</source>
        <translation>Die Dateien jedes Ordners werden in Ordner in ihm sortiert, nach denselben Gruppen wie im Ablageordner. Die Ordner, die schon in einem hinzugefügten Ordner liegen, bleiben, wie sie sind, außer wenn auch seine Unterordner sortiert werden.</translation>
    </message>
    <message>
        <source>Sorted folders, the drop folder first</source>
        <translation>Sortierte Ordner, der Ablageordner zuerst</translation>
    </message>
    <message>
        <source>&amp;Folders kept sorted:</source>
        <translation>&amp;Ordner, die sortiert werden:</translation>
    </message>
    <message>
        <source>&amp;Add…</source>
        <translation>&amp;Hinzufügen…</translation>
    </message>
    <message>
        <source>Choose a folder to keep sorted, such as your Downloads folder</source>
        <translation>Einen Ordner wählen, der sortiert gehalten wird, etwa Ihren Download-Ordner</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>Stop sorting the selected folder; the files sorted already stay where they are</source>
        <translation>Den gewählten Ordner nicht mehr sortieren; schon sortierte Dateien bleiben, wo sie sind</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Add a Folder to Keep Sorted</source>
        <translation>Ordner zum Sortieren hinzufügen</translation>
    </message>
</context>
<context>
    <name>sortwick::qt::TrayIcon</name>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>Start at &amp;Login</source>
        <translation>Beim &amp;Anmelden starten</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Recent &amp;Moves…</source>
        <translation>&amp;Letzte Verschiebungen…</translation>
    </message>
    <message>
        <source>&amp;Undo Last Sort</source>
        <translation>Letzte Sortierung &amp;rückgängig machen</translation>
    </message>
    <message>
        <source>Pre&amp;view…</source>
        <translation>&amp;Vorschau…</translation>
    </message>
    <message>
        <source>&amp;Open Drop Folder</source>
        <translation>Ablage&amp;ordner öffnen</translation>
    </message>
    <message>
        <source>Sort &amp;Now</source>
        <translation>&amp;Jetzt sortieren</translation>
    </message>
    <message>
        <source>&amp;Pause Sorting</source>
        <translation>Sortieren &amp;pausieren</translation>
    </message>
    <message>
        <source>No&amp;tify After Sorting</source>
        <translation>Nach dem Sortieren be&amp;nachrichtigen</translation>
    </message>
    <message>
        <source>Sorted &amp;Folders…</source>
        <translation>&amp;Sortierte Ordner…</translation>
    </message>
</context>
</TS>
