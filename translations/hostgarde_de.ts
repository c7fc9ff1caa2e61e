<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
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
    <message>
        <source>Blocks the websites you choose for every program on this computer. Only the program&apos;s own section of the hosts file is ever changed.</source>
        <translation>Sperrt die Websites Ihrer Wahl für alle Programme auf diesem Computer. Geändert wird nur der eigene Abschnitt des Programms in der hosts-Datei.</translation>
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
        <source>Check of the blocked websites</source>
        <translation>Prüfung der gesperrten Websites</translation>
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
        <source>These custom Websites are not blocked: their domain lists saved in the file %s are not valid, so they are never written into the hosts file.

%s
A domain list holds domains separated by commas; each domain has at least one dot and only letters, digits, hyphens and dots. Please open Settings, edit these Websites and enter their domain lists again.</source>
        <translation>Diese eigenen Websites werden nicht gesperrt: Ihre in der Datei %s gespeicherten Domainlisten sind ungültig und werden deshalb nie in die hosts-Datei geschrieben.

%s
Eine Domainliste enthält durch Kommas getrennte Domains; jede Domain hat mindestens einen Punkt und nur Buchstaben, Ziffern, Bindestriche und Punkte. Bitte öffnen Sie die Einstellungen, bearbeiten Sie diese Websites und geben Sie ihre Domainlisten erneut ein.</translation>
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
</context>
</TS>
