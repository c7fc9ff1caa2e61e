<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>BlockForDialog</name>
    <message>
        <source>No one can unblock this website in Hostgarde until the time is up, not even with the administrator&apos;s password.</source>
        <translation>Niemand kann diese Website in Hostgarde freigeben, bevor die Zeit um ist, auch nicht mit dem Administratorpasswort.</translation>
    </message>
    <message>
        <source>No one can unblock these websites in Hostgarde until the time is up, not even with the administrator&apos;s password.</source>
        <translation>Niemand kann diese Websites in Hostgarde freigeben, bevor die Zeit um ist, auch nicht mit dem Administratorpasswort.</translation>
    </message>
    <message>
        <source>%1 today</source>
        <translation>heute %1 Uhr</translation>
    </message>
    <message>
        <source>%1 tomorrow</source>
        <translation>morgen %1 Uhr</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <translation>%2, %1 Uhr</translation>
    </message>
    <message>
        <source>How long to block:</source>
        <translation>Wie lange sperren:</translation>
    </message>
    <message>
        <source>2&amp;5 minutes</source>
        <translation>2&amp;5 Minuten</translation>
    </message>
    <message>
        <source>&amp;2 hours</source>
        <translation>&amp;2 Stunden</translation>
    </message>
    <message>
        <source>&amp;For</source>
        <translation>&amp;Für</translation>
    </message>
    <message>
        <source>How many minutes or hours</source>
        <translation>Wie viele Minuten oder Stunden</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>Minuten</translation>
    </message>
    <message>
        <source>hours</source>
        <translation>Stunden</translation>
    </message>
    <message>
        <source>Minutes or hours</source>
        <translation>Minuten oder Stunden</translation>
    </message>
    <message>
        <source>&amp;Until</source>
        <translation>&amp;Bis</translation>
    </message>
    <message>
        <source>Time of day</source>
        <translation>Uhrzeit</translation>
    </message>
    <message>
        <source>&amp;Lock</source>
        <translation>&amp;Verriegeln</translation>
    </message>
    <message>
        <source>Block the websites</source>
        <translation>Die Websites sperren</translation>
    </message>
    <message>
        <source>Close it without blocking</source>
        <translation>Schließen, ohne zu sperren</translation>
    </message>
    <message>
        <source>Blocked until %1</source>
        <translation>Gesperrt bis %1</translation>
    </message>
    <message>
        <source>Block for a While - Hostgarde</source>
        <translation>Eine Weile sperren - Hostgarde</translation>
    </message>
</context>
<context>
    <name>CAboutDlg</name>
    <message>
        <source>Product Information</source>
        <translation>Produktinformationen</translation>
    </message>
    <message>
        <source>About Korvane Hostgarde</source>
        <translation>Über Korvane Hostgarde</translation>
    </message>
    <message>
        <source>2021 Edition (Version 2.0.0.1)</source>
        <translation>Ausgabe 2021 (Version 2.0.0.1)</translation>
    </message>
</context>
<context>
    <name>CLoginDlg</name>
    <message>
        <source>Enter Login Password</source>
        <translation>Anmeldepasswort eingeben</translation>
    </message>
    <message>
        <source>Login Password</source>
        <translation>Anmeldepasswort</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Click here to login &amp; launch &apos;Hostgarde&apos;</source>
        <translation>Hier klicken, um sich anzumelden und &apos;Hostgarde&apos; zu starten</translation>
    </message>
    <message>
        <source>Click here to cancel the login operation</source>
        <translation>Hier klicken, um die Anmeldung abzubrechen</translation>
    </message>
    <message>
        <source>Korvane Hostgarde - Login Password</source>
        <translation>Korvane Hostgarde - Anmeldepasswort</translation>
    </message>
    <message>
        <source>Note: If you have forgotten the password then please remove settings.db to reset.</source>
        <translation>Hinweis: Passwort vergessen? Entfernen Sie settings.db, um alles zurückzusetzen.</translation>
    </message>
    <message>
        <source>Removing settings.db resets all settings: every website Not Blocked, no custom websites and no login password.</source>
        <translation>Das Entfernen von settings.db setzt alle Einstellungen zurück: keine Website gesperrt, keine eigenen Websites und kein Anmeldepasswort.</translation>
    </message>
</context>
<context>
    <name>CQuillmereDlg</name>
    <message>
        <source>Get more Help on using Hostgarde</source>
        <translation>Mehr Hilfe zur Verwendung von Hostgarde</translation>
    </message>
    <message>
        <source>Checking the blocked names…</source>
        <translation>Die gesperrten Namen werden geprüft…</translation>
    </message>
    <message>
        <source>Out of date: the hosts file has changed since the blocked names were checked</source>
        <translation>Veraltet: Die hosts-Datei wurde geändert, seit die gesperrten Namen geprüft wurden</translation>
    </message>
    <message>
        <source>Refresh the current status of all Websites</source>
        <translation>Den aktuellen Status aller Websites aktualisieren</translation>
    </message>
    <message>
        <source>Generate Hostgarde report to HTML/CSV/XML/JSON file</source>
        <translation>Hostgarde-Bericht als HTML-, CSV-, XML- oder JSON-Datei erstellen</translation>
    </message>
    <message>
        <source>Customize Website Blocking operations...</source>
        <translation>Das Sperren von Websites anpassen...</translation>
    </message>
    <message>
        <source>Refresh the Website Block list...</source>
        <translation>Die Liste der gesperrten Websites aktualisieren...</translation>
    </message>
    <message>
        <source>Block the selected Website now</source>
        <translation>Die ausgewählte Website jetzt sperren</translation>
    </message>
    <message>
        <source>Unblock the selected Website now</source>
        <translation>Die ausgewählte Website jetzt freigeben</translation>
    </message>
    <message>
        <source>Block all the above Websites now</source>
        <translation>Alle oben stehenden Websites jetzt sperren</translation>
    </message>
    <message>
        <source>Unblock all the above Websites now</source>
        <translation>Alle oben stehenden Websites jetzt freigeben</translation>
    </message>
    <message>
        <source>Block</source>
        <translation>Sperren</translation>
    </message>
    <message>
        <source>Unblock</source>
        <translation>Freigeben</translation>
    </message>
    <message>
        <source>Block All</source>
        <translation>Alle sperren</translation>
    </message>
    <message>
        <source>Unblock All</source>
        <translation>Alle freigeben</translation>
    </message>
    <message>
        <source>Visit Website</source>
        <translation>Website besuchen</translation>
    </message>
    <message>
        <source>Copy  &gt;&gt;</source>
        <translation>Kopieren  &gt;&gt;</translation>
    </message>
    <message>
        <source>Copy Entire Row</source>
        <translation>Ganze Zeile kopieren</translation>
    </message>
    <message>
        <source>Copy Website</source>
        <translation>Website kopieren</translation>
    </message>
    <message>
        <source>Copy Website Domains List</source>
        <translation>Domainliste der Website kopieren</translation>
    </message>
    <message>
        <source>Copy Current Status</source>
        <translation>Aktuellen Status kopieren</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Refresh Status</source>
        <translation>Status aktualisieren</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Bericht</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Websites</source>
        <translation>Websites</translation>
    </message>
    <message>
        <source>Remove the program&apos;s section from the hosts file</source>
        <translation>Den Abschnitt des Programms aus der hosts-Datei entfernen</translation>
    </message>
    <message>
        <source>Restore the hosts file as it was before the first block</source>
        <translation>Die hosts-Datei so wiederherstellen, wie sie vor dem ersten Sperren war</translation>
    </message>
    <message>
        <source>Hosts File</source>
        <translation>hosts-Datei</translation>
    </message>
    <message>
        <source>Schedule…</source>
        <translation>Zeitplan…</translation>
    </message>
    <message>
        <source>Block for…</source>
        <translation>Eine Weile sperren…</translation>
    </message>
    <message>
        <source>Export for a DNS server…</source>
        <translation>Für einen DNS-Server exportieren…</translation>
    </message>
    <message>
        <source>DNS servers…</source>
        <translation>DNS-Server…</translation>
    </message>
</context>
<context>
    <name>DnsExportDialog</name>
    <message>
        <source>dnsmasq</source>
        <translation>dnsmasq</translation>
    </message>
    <message>
        <source>For the folder dnsmasq reads its configuration from</source>
        <translation>Für den Ordner, aus dem dnsmasq seine Konfiguration liest</translation>
    </message>
    <message>
        <source>Unbound</source>
        <translation>Unbound</translation>
    </message>
    <message>
        <source>For a file that the configuration of Unbound includes</source>
        <translation>Für eine Datei, die die Konfiguration von Unbound einbindet</translation>
    </message>
    <message>
        <source>RPZ zone</source>
        <translation>RPZ-Zone</translation>
    </message>
    <message>
        <source>A response policy zone, for BIND and the other servers that load one</source>
        <translation>Eine Response Policy Zone, für BIND und die anderen Server, die eine laden</translation>
    </message>
    <message>
        <source>hosts file</source>
        <translation>hosts-Datei</translation>
    </message>
    <message>
        <source>Lines of 0.0.0.0 and a name, for servers that read them</source>
        <translation>Zeilen aus 0.0.0.0 und einem Namen, für Server, die sie lesen</translation>
    </message>
    <message>
        <source>adblock list</source>
        <translation>Adblock-Liste</translation>
    </message>
    <message>
        <source>Lines of ||name^, for the DNS filters that read them</source>
        <translation>Zeilen aus ||name^, für die DNS-Filter, die sie lesen</translation>
    </message>
    <message>
        <source>Writes the names of the websites blocked now as a file that a DNS server loads, so that it blocks them for every computer that asks it.</source>
        <translation>Schreibt die Namen der jetzt gesperrten Websites in eine Datei, die ein DNS-Server lädt, damit er sie für jeden Computer sperrt, der ihn fragt.</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>&amp;Block the names under each name too</source>
        <translation>Auch die Namen &amp;unter jedem Namen sperren</translation>
    </message>
    <message>
        <source>&amp;Export…</source>
        <translation>&amp;Exportieren…</translation>
    </message>
    <message>
        <source>Choose the file and write it</source>
        <translation>Die Datei wählen und schreiben</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Close it without writing a file</source>
        <translation>Schließen, ohne eine Datei zu schreiben</translation>
    </message>
    <message>
        <source>A hosts file names single names: it cannot block the names under a name.</source>
        <translation>Eine hosts-Datei nennt einzelne Namen: Sie kann die Namen unter einem Namen nicht sperren.</translation>
    </message>
    <message>
        <source>Export for a DNS server - Hostgarde</source>
        <translation>Für einen DNS-Server exportieren - Hostgarde</translation>
    </message>
</context>
<context>
    <name>DnsServersDialog</name>
    <message>
        <source>dnsmasq</source>
        <translation>dnsmasq</translation>
    </message>
    <message>
        <source>Unbound</source>
        <translation>Unbound</translation>
    </message>
    <message>
        <source>BIND</source>
        <translation>BIND</translation>
    </message>
    <message>
        <source>Not installed</source>
        <translation>Nicht installiert</translation>
    </message>
    <message>
        <source>Runs, blocks nothing of this program</source>
        <translation>Läuft, sperrt nichts von diesem Programm</translation>
    </message>
    <message>
        <source>Does not run</source>
        <translation>Läuft nicht</translation>
    </message>
    <message>
        <source>A DNS server of this computer can block the same websites for every computer that asks it.</source>
        <translation>Ein DNS-Server dieses Computers kann dieselben Websites für jeden Computer sperren, der ihn fragt.</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Make %1 block the websites blocked on this computer</source>
        <translation>%1 die auf diesem Computer gesperrten Websites sperren lassen</translation>
    </message>
    <message>
        <source>Apply to %1</source>
        <translation>Auf %1 anwenden</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Take the names of this program out of %1</source>
        <translation>Die Namen dieses Programms aus %1 herausnehmen</translation>
    </message>
    <message>
        <source>Remove from %1</source>
        <translation>Aus %1 entfernen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Close the window</source>
        <translation>Das Fenster schließen</translation>
    </message>
    <message>
        <source>Looking…</source>
        <translation>Wird nachgesehen…</translation>
    </message>
    <message>
        <source>DNS servers - Hostgarde</source>
        <translation>DNS-Server - Hostgarde</translation>
    </message>
</context>
<context>
    <name>HostsBar</name>
    <message>
        <source>Repair</source>
        <translation>Reparieren</translation>
    </message>
    <message>
        <source>Adopt</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>The hosts file and the table disagree</source>
        <translation>hosts-Datei und Tabelle stimmen nicht überein</translation>
    </message>
    <message>
        <source>Write the table&apos;s section into the hosts file</source>
        <translation>Den Abschnitt der Tabelle in die hosts-Datei schreiben</translation>
    </message>
    <message>
        <source>Take the statuses from the hosts file and save them</source>
        <translation>Den Status aus der hosts-Datei übernehmen und speichern</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Successfully Blocked/Unblocked selected Websites on your computer.

You can close this software now, no need to run it in the background.

You may have to close and reopen the applications (like your web browsers) for changes to take effect.</source>
        <translation>Die ausgewählten Websites wurden auf Ihrem Computer erfolgreich gesperrt bzw. freigegeben.

Sie können dieses Programm jetzt schließen; es muss nicht im Hintergrund laufen.

Möglicherweise müssen Sie Anwendungen (etwa Ihre Webbrowser) schließen und neu öffnen, damit die Änderungen wirksam werden.</translation>
    </message>
    <message>
        <source>Website Blocking operation is in progress... Please wait for a while &amp; try again</source>
        <translation>Websites werden gerade gesperrt bzw. freigegeben... Bitte warten Sie einen Moment und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <source>Failed to find required resource on your computer. Please try again and if the problem persists then please see &quot;Troubleshooting&quot; in the user guide.</source>
        <translation>Eine benötigte Ressource wurde auf Ihrem Computer nicht gefunden. Bitte versuchen Sie es erneut; besteht das Problem weiter, lesen Sie bitte „Fehlerbehebung“ im Benutzerhandbuch.</translation>
    </message>
    <message>
        <source>Failed to remove old listing from your computer. Please make sure you have admin permissions and try running this application again with administrator rights (sudo, or confirming the password prompt).</source>
        <translation>Die alten Einträge konnten nicht von Ihrem Computer entfernt werden. Bitte stellen Sie sicher, dass Sie Administratorberechtigungen haben, und starten Sie dieses Programm erneut mit Administratorrechten (mit sudo oder durch Bestätigen der Passwortabfrage).</translation>
    </message>
    <message>
        <source>Failed to open required resource on your computer. Please make sure you have admin permissions and try running this application with administrator rights (sudo, or confirming the password prompt).</source>
        <translation>Eine benötigte Ressource auf Ihrem Computer konnte nicht geöffnet werden. Bitte stellen Sie sicher, dass Sie Administratorberechtigungen haben, und starten Sie dieses Programm mit Administratorrechten (mit sudo oder durch Bestätigen der Passwortabfrage).</translation>
    </message>
    <message>
        <source>Unable to Block or Unblock websites. Please make sure you have admin permissions and try running this application with administrator rights (sudo, or confirming the password prompt).</source>
        <translation>Websites konnten nicht gesperrt oder freigegeben werden. Bitte stellen Sie sicher, dass Sie Administratorberechtigungen haben, und starten Sie dieses Programm mit Administratorrechten (mit sudo oder durch Bestätigen der Passwortabfrage).</translation>
    </message>
    <message>
        <source>Unable to Block or Unblock websites: another program keeps changing the hosts file. Please try again when it has finished.</source>
        <translation>Websites konnten nicht gesperrt oder freigegeben werden: Ein anderes Programm ändert fortlaufend die hosts-Datei. Bitte versuchen Sie es erneut, wenn es fertig ist.</translation>
    </message>
    <message>
        <source>Unable to Block or Unblock websites: another command of Korvane Hostgarde (in a window, on the command line or from a timer) is still changing them. Nothing has been changed. Please try again when it has finished.</source>
        <translation>Websites konnten nicht gesperrt oder freigegeben werden: Ein anderer Befehl von Korvane Hostgarde (in einem Fenster, auf der Befehlszeile oder von einem Zeitgeber) ändert sie noch. Es wurde nichts geändert. Bitte versuchen Sie es erneut, wenn er fertig ist.</translation>
    </message>
    <message>
        <source>Unable to Block or Unblock websites: the lock file %1 that keeps two commands apart cannot be made (%2). Nothing has been changed. Please make sure that its folder can be written.</source>
        <translation>Websites konnten nicht gesperrt oder freigegeben werden: Die Sperrdatei %1, die zwei Befehle auseinanderhält, kann nicht angelegt werden (%2). Es wurde nichts geändert. Bitte stellen Sie sicher, dass ihr Ordner beschrieben werden kann.</translation>
    </message>
    <message>
        <source>Blocking needs administrator rights: the password prompt was cancelled</source>
        <translation>Zum Sperren sind Administratorrechte nötig: Die Passwortabfrage wurde abgebrochen</translation>
    </message>
    <message>
        <source>Successfully Blocked or Unblocked selected websites. 

But could not save changes to Settings file (%s).  Please check file permissions again and make sure Settings file is writable. </source>
        <translation>Die ausgewählten Websites wurden erfolgreich gesperrt bzw. freigegeben. 

Die Änderungen konnten aber nicht in der Einstellungsdatei (%s) gespeichert werden. Bitte prüfen Sie die Dateiberechtigungen und stellen Sie sicher, dass die Einstellungsdatei beschreibbar ist. </translation>
    </message>
    <message>
        <source>Login Password is not correct. Please check and re-enter again.</source>
        <translation>Das Anmeldepasswort ist nicht korrekt. Bitte prüfen Sie es und geben Sie es erneut ein.</translation>
    </message>
    <message>
        <source>The file %s already exists.

Do you want to replace it?</source>
        <translation>Die Datei %s ist bereits vorhanden.

Möchten Sie sie ersetzen?</translation>
    </message>
    <message>
        <source>Failed to create HTML report file.
Make sure you have proper permissions or try saving to different folder location.</source>
        <translation>Die HTML-Berichtsdatei konnte nicht erstellt werden.
Stellen Sie sicher, dass Sie die nötigen Berechtigungen haben, oder speichern Sie in einem anderen Ordner.</translation>
    </message>
    <message>
        <source>Failed to create CSV report file.
Make sure you have proper permissions or try again with different folder location.</source>
        <translation>Die CSV-Berichtsdatei konnte nicht erstellt werden.
Stellen Sie sicher, dass Sie die nötigen Berechtigungen haben, oder versuchen Sie es mit einem anderen Ordner.</translation>
    </message>
    <message>
        <source>Failed to create file for saving the password list.
Make sure you have specified valid file path.</source>
        <translation>Die Datei zum Speichern der Liste konnte nicht erstellt werden.
Stellen Sie sicher, dass Sie einen gültigen Dateipfad angegeben haben.</translation>
    </message>
    <message>
        <source>Failed to create JSON file for saving the report.
Make sure you have specified valid file path.</source>
        <translation>Die JSON-Datei zum Speichern des Berichts konnte nicht erstellt werden.
Stellen Sie sicher, dass Sie einen gültigen Dateipfad angegeben haben.</translation>
    </message>
    <message>
        <source>Unable to create new settings file %s for saving Settings. Please make sure the folder %s is writable and you have necessary permissions. 

If nothing works, please try running this application with administrator rights (sudo, or confirming the password prompt)</source>
        <translation>Die neue Einstellungsdatei %s zum Speichern der Einstellungen konnte nicht erstellt werden. Bitte stellen Sie sicher, dass der Ordner %s beschreibbar ist und Sie die nötigen Berechtigungen haben. 

Wenn nichts hilft, starten Sie dieses Programm bitte mit Administratorrechten (mit sudo oder durch Bestätigen der Passwortabfrage)</translation>
    </message>
    <message>
        <source>Unable to open settings file %s to read saved settings. Please make sure the file is not open or used by another application

If nothing works, please remove %s to reset all settings and launch the application again</source>
        <translation>Die Einstellungsdatei %s konnte zum Lesen der gespeicherten Einstellungen nicht geöffnet werden. Bitte stellen Sie sicher, dass die Datei nicht von einem anderen Programm geöffnet ist oder verwendet wird.

Wenn nichts hilft, entfernen Sie bitte %s, um alle Einstellungen zurückzusetzen, und starten Sie das Programm erneut.</translation>
    </message>
    <message>
        <source>Settings file %s not found. Please check again or relaunch this application to create new Settings file.</source>
        <translation>Die Einstellungsdatei %s wurde nicht gefunden. Bitte prüfen Sie dies oder starten Sie dieses Programm neu, um eine neue Einstellungsdatei anzulegen.</translation>
    </message>
    <message>
        <source>Unable to open settings file %s for saving new changes. Please make sure the file is not opened by another application

If nothing works, please remove %s to reset all settings and relaunch this application.</source>
        <translation>Die Einstellungsdatei %s konnte zum Speichern der Änderungen nicht geöffnet werden. Bitte stellen Sie sicher, dass die Datei nicht von einem anderen Programm geöffnet ist.

Wenn nichts hilft, entfernen Sie bitte %s, um alle Einstellungen zurückzusetzen, und starten Sie dieses Programm neu.</translation>
    </message>
    <message>
        <source>Failed to add new website list to Settings file. Please make sure the file is not open or used by another application</source>
        <translation>Die neue Website-Liste konnte nicht in die Einstellungsdatei eingetragen werden. Bitte stellen Sie sicher, dass die Datei nicht von einem anderen Programm geöffnet ist oder verwendet wird.</translation>
    </message>
    <message>
        <source>Failed to save new website list in Settings file. Please make sure the file is not open or used by another application</source>
        <translation>Die neue Website-Liste konnte nicht in der Einstellungsdatei gespeichert werden. Bitte stellen Sie sicher, dass die Datei nicht von einem anderen Programm geöffnet ist oder verwendet wird.</translation>
    </message>
    <message>
        <source>Failed to delete selected Website from Settings file. Please make sure you have proper permissions for editing Settings file</source>
        <translation>Die ausgewählte Website konnte nicht aus der Einstellungsdatei gelöscht werden. Bitte stellen Sie sicher, dass Sie die Einstellungsdatei bearbeiten dürfen.</translation>
    </message>
    <message>
        <source>Settings file %s not found for saving new changes. Please check again or relaunch this application to create new Settings file.</source>
        <translation>Die Einstellungsdatei %s zum Speichern der Änderungen wurde nicht gefunden. Bitte prüfen Sie dies oder starten Sie dieses Programm neu, um eine neue Einstellungsdatei anzulegen.</translation>
    </message>
    <message>
        <source>Unable to open settings file %s for saving new changes. Please make sure the file is not used by another application

If nothing works, please remove %s to reset all settings and relaunch this application.</source>
        <translation>Die Einstellungsdatei %s konnte zum Speichern der Änderungen nicht geöffnet werden. Bitte stellen Sie sicher, dass die Datei nicht von einem anderen Programm verwendet wird.

Wenn nichts hilft, entfernen Sie bitte %s, um alle Einstellungen zurückzusetzen, und starten Sie dieses Programm neu.</translation>
    </message>
    <message>
        <source>Failed to save one or more settings. Please make sure the settings file %s is not opened by another application</source>
        <translation>Eine oder mehrere Einstellungen konnten nicht gespeichert werden. Bitte stellen Sie sicher, dass die Einstellungsdatei %s nicht von einem anderen Programm geöffnet ist.</translation>
    </message>
    <message>
        <source>Successfully saved all your changed Settings</source>
        <translation>Alle geänderten Einstellungen wurden erfolgreich gespeichert</translation>
    </message>
    <message>
        <source>Unable to read the saved settings from the file
%s

It is locked by another application, damaged, or not a settings file of this application. Nothing has been changed, and this application will now close.

Please close any other application that uses the file and launch this application again. If the file is damaged, restore it from a backup, or move it elsewhere to start again with the default settings (every Website Not Blocked, no login password).</source>
        <translation>Die gespeicherten Einstellungen konnten nicht aus der Datei
%s
gelesen werden.

Sie ist von einem anderen Programm gesperrt, beschädigt oder keine Einstellungsdatei dieses Programms. Es wurde nichts geändert, und dieses Programm wird jetzt beendet.

Bitte schließen Sie alle anderen Programme, die die Datei verwenden, und starten Sie dieses Programm erneut. Ist die Datei beschädigt, stellen Sie sie aus einer Sicherung wieder her, oder verschieben Sie sie an einen anderen Ort, um mit den Standardeinstellungen neu zu beginnen (keine Website gesperrt, kein Anmeldepasswort).</translation>
    </message>
    <message>
        <source>Unable to read the login password saved in the file
%s

The file is damaged, or the pass phrase (sealPassphrase in hostgarde.conf) is not the one the password was saved with. Nothing has been changed, and this application will now close.

Please restore the file or the pass phrase and launch this application again.</source>
        <translation>Das in der Datei
%s
gespeicherte Anmeldepasswort konnte nicht gelesen werden.

Die Datei ist beschädigt, oder die Passphrase (sealPassphrase in hostgarde.conf) ist nicht die, mit der das Passwort gespeichert wurde. Es wurde nichts geändert, und dieses Programm wird jetzt beendet.

Bitte stellen Sie die Datei oder die Passphrase wieder her und starten Sie dieses Programm erneut.</translation>
    </message>
    <message>
        <source>Please enter the Website Name and Website List.</source>
        <translation>Bitte geben Sie den Namen und die Domainliste der Website ein.</translation>
    </message>
    <message>
        <source>Website List you have entered is not valid. Please check again and enter the Website list correctly. 

Example: example.com,www.example.com,mail.example.com</source>
        <translation>Die eingegebene Domainliste ist ungültig. Bitte prüfen Sie sie und geben Sie die Domainliste korrekt ein. 

Beispiel: example.com,www.example.com,mail.example.com</translation>
    </message>
    <message>
        <source>You can keep at most 100 custom websites. Please remove a website you no longer need before adding a new one.</source>
        <translation>Sie können höchstens 100 eigene Websites anlegen. Bitte entfernen Sie eine nicht mehr benötigte Website, bevor Sie eine neue hinzufügen.</translation>
    </message>
    <message>
        <source>Specified Website Name is already present. Please use any different name (Name is just used for reference)</source>
        <translation>Eine Website mit diesem Namen ist bereits vorhanden. Bitte wählen Sie einen anderen Namen (der Name dient nur der Bezeichnung).</translation>
    </message>
    <message>
        <source>Unable to add new Website. Make sure you have proper permissions or try running this application with administrator rights (sudo, or confirming the password prompt)</source>
        <translation>Die neue Website konnte nicht hinzugefügt werden. Stellen Sie sicher, dass Sie die nötigen Berechtigungen haben, oder starten Sie dieses Programm mit Administratorrechten (mit sudo oder durch Bestätigen der Passwortabfrage)</translation>
    </message>
    <message>
        <source>Unable to update the Website. Make sure you have proper permissions or try running this application with administrator rights (sudo, or confirming the password prompt)</source>
        <translation>Die Website konnte nicht aktualisiert werden. Stellen Sie sicher, dass Sie die nötigen Berechtigungen haben, oder starten Sie dieses Programm mit Administratorrechten (mit sudo oder durch Bestätigen der Passwortabfrage)</translation>
    </message>
    <message>
        <source>Are you sure to remove the selected Website from the List? 

Note: This warning is shown only first time.</source>
        <translation>Möchten Sie die ausgewählte Website wirklich aus der Liste entfernen? 

Hinweis: Diese Warnung wird nur beim ersten Mal angezeigt.</translation>
    </message>
    <message>
        <source>Are you sure you want to close without saving any changes?</source>
        <translation>Möchten Sie wirklich schließen, ohne die Änderungen zu speichern?</translation>
    </message>
    <message numerus="yes">
        <source>The table now shows the statuses of the hosts file: %n websites are blocked.</source>
        <translation>
            <numerusform>Die Tabelle zeigt jetzt den Status aus der hosts-Datei: %n Website ist gesperrt.</numerusform>
            <numerusform>Die Tabelle zeigt jetzt den Status aus der hosts-Datei: %n Websites sind gesperrt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n lines inside the program&apos;s section belong to no website of the table: %1. They stay in the hosts file until the section is next written; add them as a custom website in Settings to keep them blocked.</source>
        <translation>
            <numerusform>%n Zeile im Abschnitt des Programms gehört zu keiner Website der Tabelle: %1. Sie bleibt in der hosts-Datei, bis der Abschnitt das nächste Mal geschrieben wird; legen Sie sie in den Einstellungen als eigene Website an, damit sie gesperrt bleibt.</numerusform>
            <numerusform>%n Zeilen im Abschnitt des Programms gehören zu keiner Website der Tabelle: %1. Sie bleiben in der hosts-Datei, bis der Abschnitt das nächste Mal geschrieben wird; legen Sie sie in den Einstellungen als eigene Website an, damit sie gesperrt bleiben.</numerusform>
        </translation>
    </message>
    <message>
        <source>The hosts file was not changed: a copy of it could not be kept first, and without it the way back to the file as it was would be lost. Please make sure that this folder can be written: </source>
        <translation>Die hosts-Datei wurde nicht geändert: Zuvor konnte keine Kopie von ihr aufbewahrt werden, und ohne sie gäbe es keinen Weg zurück zur Datei, wie sie war. Bitte stellen Sie sicher, dass dieser Ordner beschreibbar ist: </translation>
    </message>
    <message>
        <source>No copy of the hosts file from before the first block is kept. The copy is made when the program first writes its section into a hosts file that holds none; it is kept in: </source>
        <translation>Es gibt keine Kopie der hosts-Datei von vor dem ersten Sperren. Die Kopie entsteht, wenn das Programm seinen Abschnitt zum ersten Mal in eine hosts-Datei ohne Abschnitt schreibt; sie liegt in: </translation>
    </message>
    <message>
        <source>The hosts file was not changed: the helper that changes it with administrator rights must belong to root, in folders that only root can change, and this one does not. Please install the program, or run it with sudo. The helper: </source>
        <translation>Die hosts-Datei wurde nicht geändert: Das Hilfsprogramm, das sie mit Administratorrechten ändert, muss root gehören und in Ordnern liegen, die nur root ändern kann, und dieses tut das nicht. Bitte installieren Sie das Programm, oder starten Sie es mit sudo. Das Hilfsprogramm: </translation>
    </message>
    <message>
        <source>The hosts file cannot be read: </source>
        <translation>Die hosts-Datei kann nicht gelesen werden: </translation>
    </message>
    <message>
        <source>The table shows the statuses of the hosts file, but they could not be saved to the settings file (settings.db). Please check its permissions and make sure it is writable.</source>
        <translation>Die Tabelle zeigt den Status aus der hosts-Datei, er konnte aber nicht in der Einstellungsdatei (settings.db) gespeichert werden. Bitte prüfen Sie ihre Berechtigungen und stellen Sie sicher, dass sie beschreibbar ist.</translation>
    </message>
    <message>
        <source>Remove the program&apos;s section from the hosts file?

Every website it blocks is unblocked; every other line of the file stays as it is.</source>
        <translation>Den Abschnitt des Programms aus der hosts-Datei entfernen?

Jede Website, die er sperrt, wird freigegeben; jede andere Zeile der Datei bleibt, wie sie ist.</translation>
    </message>
    <message>
        <source>The program&apos;s section was taken out of the hosts file; every other line is as it was. No website is blocked now.</source>
        <translation>Der Abschnitt des Programms wurde aus der hosts-Datei entfernt; jede andere Zeile ist, wie sie war. Jetzt ist keine Website gesperrt.</translation>
    </message>
    <message>
        <source>Restore the hosts file as it was before the first block?</source>
        <translation>Die hosts-Datei so wiederherstellen, wie sie vor dem ersten Sperren war?</translation>
    </message>
    <message>
        <source>The hosts file is as it was before the first block. No website is blocked now.</source>
        <translation>Die hosts-Datei ist wieder so, wie sie vor dem ersten Sperren war. Jetzt ist keine Website gesperrt.</translation>
    </message>
    <message numerus="yes">
        <source> and %n more</source>
        <translation>
            <numerusform> und %n weitere</numerusform>
            <numerusform> und %n weitere</numerusform>
        </translation>
    </message>
    <message>
        <source>The program&apos;s section was removed from the hosts file</source>
        <translation>Der Abschnitt des Programms wurde aus der hosts-Datei entfernt</translation>
    </message>
    <message numerus="yes">
        <source>The hosts file blocks %n websites the table shows as not blocked: %1</source>
        <translation>
            <numerusform>Die hosts-Datei sperrt %n Website, die die Tabelle als nicht gesperrt zeigt: %1</numerusform>
            <numerusform>Die hosts-Datei sperrt %n Websites, die die Tabelle als nicht gesperrt zeigt: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The hosts file does not block %n websites the table shows as blocked: %1</source>
        <translation>
            <numerusform>Die hosts-Datei sperrt %n Website nicht, die die Tabelle als gesperrt zeigt: %1</numerusform>
            <numerusform>Die hosts-Datei sperrt %n Websites nicht, die die Tabelle als gesperrt zeigt: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The hosts file holds %n sections of the program</source>
        <translation>
            <numerusform>Die hosts-Datei enthält %n Abschnitt des Programms</numerusform>
            <numerusform>Die hosts-Datei enthält %n Abschnitte des Programms</numerusform>
        </translation>
    </message>
    <message>
        <source>Lines inside the program&apos;s section were edited by another program</source>
        <translation>Zeilen im Abschnitt des Programms wurden von einem anderen Programm bearbeitet</translation>
    </message>
    <message numerus="yes">
        <source>%n lines inside the section belong to no website of the table: %1</source>
        <translation>
            <numerusform>%n Zeile im Abschnitt gehört zu keiner Website der Tabelle: %1</numerusform>
            <numerusform>%n Zeilen im Abschnitt gehören zu keiner Website der Tabelle: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>No line changes: the hosts file holds the same lines as before the first block.</source>
        <translation>Keine Zeile ändert sich: Die hosts-Datei enthält dieselben Zeilen wie vor dem ersten Sperren.</translation>
    </message>
    <message numerus="yes">
        <source>... and %n more</source>
        <translation>
            <numerusform>... und %n weitere</numerusform>
            <numerusform>... und %n weitere</numerusform>
        </translation>
    </message>
    <message>
        <source>0 lines will come back.</source>
        <translation>0 Zeilen kommen zurück.</translation>
    </message>
    <message numerus="yes">
        <source>%n lines will come back:</source>
        <translation>
            <numerusform>%n Zeile kommt zurück:</numerusform>
            <numerusform>%n Zeilen kommen zurück:</numerusform>
        </translation>
    </message>
    <message>
        <source>0 lines will go.</source>
        <translation>0 Zeilen fallen weg.</translation>
    </message>
    <message numerus="yes">
        <source>%n lines will go:</source>
        <translation>
            <numerusform>%n Zeile fällt weg:</numerusform>
            <numerusform>%n Zeilen fallen weg:</numerusform>
        </translation>
    </message>
    <message>
        <source>a line of the hosts file outside the program&apos;s section maps it to %1</source>
        <translation>eine Zeile der hosts-Datei außerhalb des Abschnitts des Programms ordnet ihn %1 zu</translation>
    </message>
    <message>
        <source>the hosts file&apos;s section does not hold it: another program changed the section</source>
        <translation>der Abschnitt der hosts-Datei enthält ihn nicht: ein anderes Programm hat den Abschnitt geändert</translation>
    </message>
    <message>
        <source>nsswitch.conf has no hosts line, so DNS is asked before the hosts file</source>
        <translation>nsswitch.conf hat keine hosts-Zeile, daher wird DNS vor der hosts-Datei gefragt</translation>
    </message>
    <message>
        <source>nsswitch.conf asks another source before the hosts file (hosts: %1)</source>
        <translation>nsswitch.conf fragt eine andere Quelle vor der hosts-Datei (hosts: %1)</translation>
    </message>
    <message>
        <source>a name cache that was not flushed (systemd-resolved, nscd), or a resolver that does not read the hosts file</source>
        <translation>ein nicht geleerter Namens-Cache (systemd-resolved, nscd) oder ein Resolver, der die hosts-Datei nicht liest</translation>
    </message>
    <message>
        <source>no address: the hosts file did not answer for it</source>
        <translation>keine Adresse: die hosts-Datei hat für ihn nicht geantwortet</translation>
    </message>
    <message>
        <source>no answer within %1</source>
        <translation>keine Antwort innerhalb von %1</translation>
    </message>
    <message>
        <source>not checked</source>
        <translation>nicht geprüft</translation>
    </message>
    <message>
        <source>0.0.0.0 and ::</source>
        <translation>0.0.0.0 und ::</translation>
    </message>
    <message>
        <source>No website is blocked: there is no name to check</source>
        <translation>Keine Website ist gesperrt: Es gibt keinen Namen zu prüfen</translation>
    </message>
    <message numerus="yes">
        <source>%n websites</source>
        <translation>
            <numerusform>%n Website</numerusform>
            <numerusform>%n Websites</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>All %n names of %1 resolve to %2</source>
        <translation>
            <numerusform>%n Name von %1 wird zu %2 aufgelöst</numerusform>
            <numerusform>Alle %n Namen von %1 werden zu %2 aufgelöst</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n names still resolve elsewhere: %2. Likely cause: %3</source>
        <translation>
            <numerusform>%1 von %n Name wird noch anders aufgelöst: %2. Wahrscheinliche Ursache: %3</numerusform>
            <numerusform>%1 von %n Namen werden noch anders aufgelöst: %2. Wahrscheinliche Ursache: %3</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n names resolve to no address (first: %2)</source>
        <translation>
            <numerusform>%1 von %n Name wird zu keiner Adresse aufgelöst (zuerst: %2)</numerusform>
            <numerusform>%1 von %n Namen werden zu keiner Adresse aufgelöst (zuerst: %2)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n names gave no answer within %2</source>
        <translation>
            <numerusform>%1 von %n Name hat innerhalb von %2 nicht geantwortet</numerusform>
            <numerusform>%1 von %n Namen haben innerhalb von %2 nicht geantwortet</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n names were not checked</source>
        <translation>
            <numerusform>%1 von %n Name wurde nicht geprüft</numerusform>
            <numerusform>%1 von %n Namen wurden nicht geprüft</numerusform>
        </translation>
    </message>
    <message>
        <source>Remove or change the lines of the hosts file that map these names elsewhere.</source>
        <translation>Entfernen oder ändern Sie die Zeilen der hosts-Datei, die diese Namen anderen Adressen zuordnen.</translation>
    </message>
    <message>
        <source>Block or unblock again to write the section anew.</source>
        <translation>Sperren oder geben Sie erneut frei, um den Abschnitt neu zu schreiben.</translation>
    </message>
    <message>
        <source>Put files first on the hosts line of /etc/nsswitch.conf.</source>
        <translation>Setzen Sie files an den Anfang der hosts-Zeile von /etc/nsswitch.conf.</translation>
    </message>
    <message>
        <source>Flush the name caches: resolvectl flush-caches (systemd-resolved), nscd -i hosts (nscd).</source>
        <translation>Leeren Sie die Namens-Caches: resolvectl flush-caches (systemd-resolved), nscd -i hosts (nscd).</translation>
    </message>
    <message>
        <source>A browser that uses its own DNS over HTTPS (secure DNS) asks no system resolver and ignores the hosts file: turn that setting off in each browser.</source>
        <translation>Ein Browser mit eigenem DNS über HTTPS (sicheres DNS) fragt keinen Resolver des Systems und übergeht die hosts-Datei: Schalten Sie diese Einstellung in jedem Browser aus.</translation>
    </message>
    <message>
        <source>a line inside the program&apos;s section maps it to %1: another program edited the section</source>
        <translation>eine Zeile im Abschnitt des Programms ordnet ihn %1 zu: ein anderes Programm hat den Abschnitt bearbeitet</translation>
    </message>
    <message numerus="yes">
        <source>lines %1</source>
        <translation>
            <numerusform>Zeile %1</numerusform>
            <numerusform>Zeilen %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n unblocked names are still blocked by other lines of the hosts file: %1</source>
        <translation>
            <numerusform>%n freigegebener Name wird noch von anderen Zeilen der hosts-Datei gesperrt: %1</numerusform>
            <numerusform>%n freigegebene Namen werden noch von anderen Zeilen der hosts-Datei gesperrt: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: unblocked, but still blocked by %2 of the hosts file</source>
        <translation>%1: freigegeben, aber noch gesperrt durch %2 der hosts-Datei</translation>
    </message>
    <message>
        <source>The report was not written: %s is not a regular file (it is a folder, a pipe, a device or a socket).
Please choose a file name to save the report in.</source>
        <translation>Der Bericht wurde nicht geschrieben: %s ist keine normale Datei (sondern ein Ordner, eine Pipe, ein Gerät oder ein Socket).
Bitte wählen Sie einen Dateinamen, unter dem der Bericht gespeichert werden soll.</translation>
    </message>
    <message>
        <source>These custom Websites are not blocked: their domain lists saved in the file %s are not valid, so they are never written into the hosts file.

%s
A domain list holds domains separated by commas; each domain has at least two parts of letters, digits and hyphens joined by single dots, no hyphen at the start or end of a part, and is neither an IP address nor a name of this computer (such as localhost or the computer&apos;s own name). Please open Settings, edit these Websites and enter their domain lists again.</source>
        <translation>Diese eigenen Websites werden nicht gesperrt: Ihre in der Datei %s gespeicherten Domainlisten sind ungültig und werden deshalb nie in die hosts-Datei geschrieben.

%s
Eine Domainliste enthält durch Kommas getrennte Domains; jede Domain besteht aus mindestens zwei durch einzelne Punkte verbundenen Teilen aus Buchstaben, Ziffern und Bindestrichen, kein Teil beginnt oder endet mit einem Bindestrich, und sie ist weder eine IP-Adresse noch ein Name dieses Computers (etwa localhost oder der eigene Name des Computers). Bitte öffnen Sie die Einstellungen, bearbeiten Sie diese Websites und geben Sie ihre Domainlisten erneut ein.</translation>
    </message>
    <message>
        <source>Those lines lie outside the program&apos;s section: remove them, or put a # in front of them, to unblock these names.</source>
        <translation>Diese Zeilen liegen außerhalb des Abschnitts des Programms: Entfernen Sie sie oder setzen Sie ein # davor, um diese Namen freizugeben.</translation>
    </message>
    <message>
        <source>Lock this website until %1? That is more than a day, and no one can unblock it in Hostgarde before then, not even with the administrator&apos;s password.</source>
        <translation>Diese Website bis %1 verriegeln? Das ist mehr als ein Tag, und bis dahin kann niemand sie in Hostgarde freigeben, auch nicht mit dem Administratorpasswort.</translation>
    </message>
    <message>
        <source>Lock these websites until %1? That is more than a day, and no one can unblock them in Hostgarde before then, not even with the administrator&apos;s password.</source>
        <translation>Diese Websites bis %1 verriegeln? Das ist mehr als ein Tag, und bis dahin kann niemand sie in Hostgarde freigeben, auch nicht mit dem Administratorpasswort.</translation>
    </message>
    <message>
        <source>%1 is locked until %2: it stays blocked until then, whoever asks. Nothing has been changed.</source>
        <translation>%1 ist bis %2 verriegelt: Die Website bleibt bis dahin gesperrt, wer auch immer fragt. Nichts wurde geändert.</translation>
    </message>
    <message>
        <source>The schedule of blocked websites cannot be trusted (%1). Nothing has been changed, and no website is unblocked by it while it is so. An administrator can look at the file, or remove it to start again without schedules and locks: %2</source>
        <translation>Dem Zeitplan der gesperrten Websites kann nicht vertraut werden (%1). Nichts wurde geändert, und solange das so ist, wird durch ihn keine Website freigegeben. Ein Administrator kann sich die Datei ansehen oder sie entfernen, um ohne Zeitpläne und Verriegelungen neu zu beginnen: %2</translation>
    </message>
    <message>
        <source>Blocked until %1.</source>
        <translation>Gesperrt bis %1.</translation>
    </message>
    <message>
        <source>Blocked and locked until %1: no one can unblock these websites through the program before then.</source>
        <translation>Gesperrt und verriegelt bis %1: Bis dahin kann niemand diese Websites über das Programm freigeben.</translation>
    </message>
    <message>
        <source>The schedule is set: %1.</source>
        <translation>Der Zeitplan ist gesetzt: %1.</translation>
    </message>
    <message>
        <source>The schedule is cleared; the website stays as it is now until it is changed.</source>
        <translation>Der Zeitplan ist entfernt; die Website bleibt, wie sie jetzt ist, bis sie geändert wird.</translation>
    </message>
    <message>
        <source>While %1 was locked, its lines in the hosts file were changed (by hand, by another program or from another system); this was found at %2 and they were put back.</source>
        <translation>Während %1 verriegelt war, wurden ihre Zeilen in der Hosts-Datei geändert (von Hand, von einem anderen Programm oder aus einem anderen System); das wurde um %2 bemerkt, und sie wurden wiederhergestellt.</translation>
    </message>
    <message>
        <source>While %1 was locked, the clock was set ahead of the time that passed (found at %2); the lock kept its end.</source>
        <translation>Während %1 verriegelt war, wurde die Uhr vorgestellt (bemerkt um %2); die Verriegelung hat ihr Ende behalten.</translation>
    </message>
    <message numerus="yes">
        <source>%n names</source>
        <translation>
            <numerusform>%n Namen</numerusform>
            <numerusform>%n Namen</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 blocks the same %2 as this computer.</source>
        <translation>%1 sperrt dieselben %2 wie dieser Computer.</translation>
    </message>
    <message>
        <source>%1 no longer blocks the names of this program: its configuration is as before.</source>
        <translation>%1 sperrt die Namen dieses Programms nicht mehr: seine Konfiguration ist wie zuvor.</translation>
    </message>
    <message>
        <source>%1 already blocks the same %2 as this computer: nothing was changed.</source>
        <translation>%1 sperrt bereits dieselben %2 wie dieser Computer: nichts wurde geändert.</translation>
    </message>
    <message>
        <source>%1 holds nothing of this program: nothing was changed.</source>
        <translation>%1 enthält nichts von diesem Programm: nichts wurde geändert.</translation>
    </message>
    <message>
        <source>Its configuration passed its own check, and %1 was reloaded.</source>
        <translation>Seine Konfiguration hat die eigene Prüfung bestanden, und %1 wurde neu geladen.</translation>
    </message>
    <message>
        <source>Its configuration passed its own check, and %1 was restarted to read it.</source>
        <translation>Seine Konfiguration hat die eigene Prüfung bestanden, und %1 wurde neu gestartet, um sie zu lesen.</translation>
    </message>
    <message>
        <source>Its configuration passed its own check; %1 reads it only when it starts: please restart it.</source>
        <translation>Seine Konfiguration hat die eigene Prüfung bestanden; %1 liest sie erst beim Start: bitte starten Sie ihn neu.</translation>
    </message>
    <message>
        <source>Its configuration passed its own check; %1 does not run now and reads it when it starts.</source>
        <translation>Seine Konfiguration hat die eigene Prüfung bestanden; %1 läuft gerade nicht und liest sie beim Start.</translation>
    </message>
    <message>
        <source>%1 was not changed: %2</source>
        <translation>%1 wurde nicht geändert: %2</translation>
    </message>
    <message>
        <source>%1 was not changed: its own check refused the configuration, so it was not reloaded and every file is as it was. The check said: %2</source>
        <translation>%1 wurde nicht geändert: seine eigene Prüfung hat die Konfiguration abgelehnt; er wurde daher nicht neu geladen, und jede Datei ist wie zuvor. Die Prüfung meldete: %2</translation>
    </message>
    <message>
        <source>The configuration of %1 passed its own check, but %1 could not be reloaded (%2). It reads the new configuration when it starts again.</source>
        <translation>Die Konfiguration von %1 hat die eigene Prüfung bestanden, aber %1 konnte nicht neu geladen werden (%2). Er liest die neue Konfiguration beim nächsten Start.</translation>
    </message>
    <message>
        <source>The DNS server&apos;s file was not written: %1 is not a regular file.</source>
        <translation>Die Datei für den DNS-Server wurde nicht geschrieben: %1 ist keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>Nothing was written: %1.</source>
        <translation>Nichts wurde geschrieben: %1.</translation>
    </message>
    <message>
        <source>The DNS server&apos;s file was not written: %1.</source>
        <translation>Die Datei für den DNS-Server wurde nicht geschrieben: %1.</translation>
    </message>
    <message>
        <source>Blocking needs administrator rights, and they were not granted: the password was not accepted, or nothing could ask for it (no authentication agent runs, or the system bus cannot be reached). Nothing has been changed.</source>
        <translation>Zum Sperren sind Administratorrechte nötig, und sie wurden nicht gewährt: das Passwort wurde nicht angenommen, oder nichts konnte danach fragen (kein Authentifizierungsagent läuft, oder der Systembus ist nicht erreichbar). Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>No custom website is named &quot;%1&quot;. Nothing has been changed.</source>
        <translation>Keine eigene Website heißt „%1“. Es wurde nichts geändert.</translation>
    </message>
    <message numerus="yes">
        <source>Wrote %n blocked names for %1 to %2.</source>
        <translation>
            <numerusform>%n gesperrter Name für %1 nach %2 geschrieben.</numerusform>
            <numerusform>%n gesperrte Namen für %1 nach %2 geschrieben.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Runs, blocks %n names</source>
        <translation>
            <numerusform>Läuft, sperrt %n Namen</numerusform>
            <numerusform>Läuft, sperrt %n Namen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Does not run, blocks %n names when it starts</source>
        <translation>
            <numerusform>Läuft nicht, sperrt %n Namen, wenn er startet</numerusform>
            <numerusform>Läuft nicht, sperrt %n Namen, wenn er startet</numerusform>
        </translation>
    </message>
    <message>
        <source>Asked at %1, the server answers every blocked name blocked.</source>
        <translation>Bei %1 gefragt, antwortet der Server auf jeden gesperrten Namen als gesperrt.</translation>
    </message>
    <message>
        <source>Asked at %1, the server does not answer every blocked name blocked: %2. &quot;hostgarde-cli dns verify&quot; lists them all.</source>
        <translation>Bei %1 gefragt, antwortet der Server nicht auf jeden gesperrten Namen als gesperrt: %2. „hostgarde-cli dns verify“ listet sie alle auf.</translation>
    </message>
    <message>
        <source>Nothing answers at %1, so the blocked names could not be asked there. &quot;hostgarde-cli dns verify --server ADDRESS&quot; asks the server where it answers.</source>
        <translation>Unter %1 antwortet nichts, daher konnten die gesperrten Namen dort nicht erfragt werden. „hostgarde-cli dns verify --server ADRESSE“ fragt den Server dort, wo er antwortet.</translation>
    </message>
</context>
<context>
    <name>Report</name>
    <message>
        <source>HTML File (*.html)</source>
        <translation>HTML-Datei (*.html)</translation>
    </message>
    <message>
        <source>CSV File (*.csv)</source>
        <translation>CSV-Datei (*.csv)</translation>
    </message>
    <message>
        <source>XML File (*.xml)</source>
        <translation>XML-Datei (*.xml)</translation>
    </message>
    <message>
        <source>JSON File (*.json)</source>
        <translation>JSON-Datei (*.json)</translation>
    </message>
</context>
<context>
    <name>ScheduleDialog</name>
    <message>
        <source>(next day)</source>
        <translation>(Folgetag)</translation>
    </message>
    <message>
        <source>Remove this period</source>
        <translation>Diesen Zeitraum entfernen</translation>
    </message>
    <message>
        <source>Period %1</source>
        <translation>Zeitraum %1</translation>
    </message>
    <message>
        <source>Start of period %1</source>
        <translation>Beginn von Zeitraum %1</translation>
    </message>
    <message>
        <source>End of period %1</source>
        <translation>Ende von Zeitraum %1</translation>
    </message>
    <message>
        <source>Remove period %1</source>
        <translation>Zeitraum %1 entfernen</translation>
    </message>
    <message>
        <source>Blocked at these times every week:</source>
        <translation>Jede Woche zu diesen Zeiten gesperrt:</translation>
    </message>
    <message>
        <source>Days</source>
        <translation>Tage</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Von</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Bis</translation>
    </message>
    <message>
        <source>Periods</source>
        <translation>Zeiträume</translation>
    </message>
    <message>
        <source>&amp;Add period</source>
        <translation>Zeitraum &amp;hinzufügen</translation>
    </message>
    <message>
        <source>Add a period to the schedule</source>
        <translation>Dem Zeitplan einen Zeitraum hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Clear schedule</source>
        <translation>Zeitplan &amp;leeren</translation>
    </message>
    <message>
        <source>Remove every period: no schedule</source>
        <translation>Alle Zeiträume entfernen: kein Zeitplan</translation>
    </message>
    <message>
        <source>An end before the start runs past midnight into the next day. An end of 00:00 is midnight at the end of the day.</source>
        <translation>Ein Ende vor dem Beginn reicht über Mitternacht in den nächsten Tag. Ein Ende um 00:00 ist Mitternacht am Ende des Tages.</translation>
    </message>
    <message>
        <source>Keep this schedule</source>
        <translation>Diesen Zeitplan übernehmen</translation>
    </message>
    <message>
        <source>Close it without changing the schedule</source>
        <translation>Schließen, ohne den Zeitplan zu ändern</translation>
    </message>
    <message>
        <source>Period %1 has no day: choose at least one.</source>
        <translation>Zeitraum %1 hat keinen Tag: Wählen Sie mindestens einen.</translation>
    </message>
    <message>
        <source>Period %1 starts and ends at the same time.</source>
        <translation>Zeitraum %1 beginnt und endet zur selben Zeit.</translation>
    </message>
    <message>
        <source>No schedule: nothing is blocked by the clock.</source>
        <translation>Kein Zeitplan: Nichts wird nach der Uhr gesperrt.</translation>
    </message>
    <message>
        <source>Blocked: %1</source>
        <translation>Gesperrt: %1</translation>
    </message>
    <message>
        <source>Schedule - Hostgarde</source>
        <translation>Zeitplan - Hostgarde</translation>
    </message>
    <message>
        <source>daily</source>
        <translation>täglich</translation>
    </message>
</context>
<context>
    <name>ScheduleDialogs</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>SettingsDlg</name>
    <message>
        <source>Add Website</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>Right click here for more options...</source>
        <translation>Rechtsklick für weitere Befehle...</translation>
    </message>
    <message>
        <source>Here you can add new Website to Block it</source>
        <translation>Hier können Sie eine neue Website zum Sperren hinzufügen</translation>
    </message>
    <message>
        <source>See Examples Here</source>
        <translation>Beispiele ansehen</translation>
    </message>
    <message>
        <source>Website Name:</source>
        <translation>Name der Website:</translation>
    </message>
    <message>
        <source>Website Domains/Subdomains List (eg: example.com,mail.example.com):</source>
        <translation>Domains/Subdomains der Website (z. B. example.com,mail.example.com):</translation>
    </message>
    <message>
        <source>Password Protection</source>
        <translation>Passwortschutz</translation>
    </message>
    <message>
        <source>Here you can set the login password to prevent this application from being accessed by others.</source>
        <translation>Hier können Sie ein Anmeldepasswort festlegen, damit andere dieses Programm nicht öffnen können.</translation>
    </message>
    <message>
        <source>Set Login Password:</source>
        <translation>Anmeldepasswort:</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Website Name</source>
        <translation>Name der Website</translation>
    </message>
    <message>
        <source>Website Domains/Subdomains List</source>
        <translation>Domains/Subdomains der Website</translation>
    </message>
    <message>
        <source>Login Password</source>
        <translation>Anmeldepasswort</translation>
    </message>
    <message>
        <source>Custom Websites</source>
        <translation>Eigene Websites</translation>
    </message>
    <message>
        <source>Website List</source>
        <translation>Domainliste</translation>
    </message>
    <message>
        <source>Save the changes you have made to Settings</source>
        <translation>Ihre Änderungen an den Einstellungen speichern</translation>
    </message>
    <message>
        <source>Close it without saving any changes</source>
        <translation>Schließen, ohne Änderungen zu speichern</translation>
    </message>
    <message>
        <source>Add/Update this Website to the List</source>
        <translation>Diese Website der Liste hinzufügen bzw. in der Liste aktualisieren</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Copy Website Name</source>
        <translation>Namen der Website kopieren</translation>
    </message>
    <message>
        <source>Copy Website List</source>
        <translation>Domainliste kopieren</translation>
    </message>
    <message>
        <source>Click here to see more detailed help on adding new Website</source>
        <translation>Hier klicken für ausführliche Hilfe zum Hinzufügen einer Website</translation>
    </message>
    <message>
        <source>Settings - Hostgarde</source>
        <translation>Einstellungen - Hostgarde</translation>
    </message>
    <message>
        <source>Schedule…</source>
        <translation>Zeitplan…</translation>
    </message>
    <message>
        <source>Block the selected Website at set times every week</source>
        <translation>Die ausgewählte Website jede Woche zu festen Zeiten sperren</translation>
    </message>
</context>
<context>
    <name>WebsiteList</name>
    <message>
        <source>Right click here for more options...</source>
        <translation>Rechtsklick für weitere Befehle...</translation>
    </message>
</context>
<context>
    <name>WebsiteTableModel</name>
    <message>
        <source>Website</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>Website Domains List</source>
        <translation>Domainliste der Website</translation>
    </message>
    <message>
        <source>Current Status</source>
        <translation>Aktueller Status</translation>
    </message>
    <message>
        <source>Blocked</source>
        <translation>Gesperrt</translation>
    </message>
    <message>
        <source>Not Blocked</source>
        <translation>Nicht gesperrt</translation>
    </message>
    <message>
        <source>Blocked until %1</source>
        <translation>Gesperrt bis %1</translation>
    </message>
    <message>
        <source>locked</source>
        <translation>verriegelt</translation>
    </message>
    <message>
        <source>scheduled</source>
        <translation>Zeitplan</translation>
    </message>
    <message>
        <source>Schedule: %1</source>
        <translation>Zeitplan: %1</translation>
    </message>
    <message>
        <source>Blocked until %1, then unblocked by itself</source>
        <translation>Gesperrt bis %1, danach von selbst freigegeben</translation>
    </message>
    <message>
        <source>Locked until %1: no one can unblock it in Hostgarde before then</source>
        <translation>Verriegelt bis %1: Bis dahin kann niemand die Website in Hostgarde freigeben</translation>
    </message>
</context>
</TS>
