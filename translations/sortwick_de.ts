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
</context>
<context>
    <name>sortwick::qt::ClashDialog</name>
    <message>
        <source>Overwrite</source>
        <translation>Überschreiben</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Move To Err</source>
        <translation>Nach ERR verschieben</translation>
    </message>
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
</context>
</TS>
