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
        <source> (the file it replaced went to %1)</source>
        <translation> (die ersetzte Datei liegt in %1)</translation>
    </message>
    <message>
        <source>cannot find or make the journal&apos;s folder.</source>
        <translation>der Ordner des Protokolls kann weder gefunden noch angelegt werden.</translation>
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
        <source>1 file</source>
        <translation>1 Datei</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>%1 Dateien</translation>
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
        <source>The drop folder is not there, so nothing was put back.</source>
        <translation>Der Ablageordner ist nicht vorhanden, daher wurde nichts zurückgelegt.</translation>
    </message>
    <message>
        <source>Put back %1.</source>
        <translation>%1 zurückgelegt.</translation>
    </message>
    <message>
        <source>%1 that had been replaced came back from the trash.</source>
        <translation>%1, die ersetzt worden waren, kamen aus dem Papierkorb zurück.</translation>
    </message>
    <message>
        <source>1 file could not be put back and stays where it is:</source>
        <translation>1 Datei konnte nicht zurückgelegt werden und bleibt, wo sie ist:</translation>
    </message>
    <message>
        <source>%1 files could not be put back and stay where they are:</source>
        <translation>%1 Dateien konnten nicht zurückgelegt werden und bleiben, wo sie sind:</translation>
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
        <source>the journal cannot be written (%1); the undo is not recorded.</source>
        <translation>das Protokoll kann nicht geschrieben werden (%1); das Rückgängigmachen wird nicht festgehalten.</translation>
    </message>
    <message>
        <source>the drop folder %1 cannot be made: %2</source>
        <translation>der Ablageordner %1 kann nicht angelegt werden: %2</translation>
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
        <source>Exit status: 0 when done; 1 when --recent cannot read the journal, or when --undo-last cannot put back every file of the last sort or reach the running copy; 2 for a wrong option or argument.</source>
        <translation>Rückgabewert: 0, wenn erledigt; 1, wenn --recent das Protokoll nicht lesen kann oder --undo-last nicht jede Datei der letzten Sortierung zurücklegen oder die laufende Kopie nicht erreichen kann; 2 bei einer falschen Option oder einem falschen Argument.</translation>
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
</context>
<context>
    <name>sortwick::qt::QtView</name>
    <message>
        <source>Sortwick: a question waits</source>
        <translation>Sortwick: Eine Frage wartet auf Antwort</translation>
    </message>
    <message>
        <source>Error %1 : %2</source>
        <translation>Fehler %1: %2</translation>
    </message>
    <message>
        <source>Unexpected error</source>
        <translation>Unerwarteter Fehler</translation>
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
        <translation>Letzte &amp;Verschiebungen…</translation>
    </message>
    <message>
        <source>&amp;Undo Last Sort</source>
        <translation>Letzte Sortierung &amp;rückgängig machen</translation>
    </message>
</context>
</TS>
