<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>BlockForDialog</name>
    <message>
        <source>No one can unblock this website in Hostgarde until the time is up, not even with the administrator&apos;s password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No one can unblock these websites in Hostgarde until the time is up, not even with the administrator&apos;s password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 today</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 tomorrow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How long to block:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2&amp;5 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;2 hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;For</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How many minutes or hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minutes or hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Until</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time of day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Lock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Block the websites</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close it without blocking</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blocked until %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Block for a While - Hostgarde</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CAboutDlg</name>
    <message>
        <source>Product Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About Korvane Hostgarde</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2021 Edition (Version 2.0.0.1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CLoginDlg</name>
    <message>
        <source>Enter Login Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click here to login &amp; launch &apos;Hostgarde&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click here to cancel the login operation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Korvane Hostgarde - Login Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note: If you have forgotten the password then please remove settings.db to reset.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removing settings.db resets all settings: every website Not Blocked, no custom websites and no login password.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CQuillmereDlg</name>
    <message>
        <source>Get more Help on using Hostgarde</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking the blocked names…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Out of date: the hosts file has changed since the blocked names were checked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh the current status of all Websites</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate Hostgarde report to HTML/CSV/XML/JSON file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Customize Website Blocking operations...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh the Website Block list...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Block the selected Website now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unblock the selected Website now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Block all the above Websites now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unblock all the above Websites now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unblock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Block All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unblock All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visit Website</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy  &gt;&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Entire Row</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Website</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Website Domains List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Current Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Websites</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove the program&apos;s section from the hosts file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore the hosts file as it was before the first block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hosts File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Schedule…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Block for…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export for a DNS server…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DNS servers…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DnsExportDialog</name>
    <message>
        <source>dnsmasq</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>For the folder dnsmasq reads its configuration from</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unbound</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>For a file that the configuration of Unbound includes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RPZ zone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A response policy zone, for BIND and the other servers that load one</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hosts file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lines of 0.0.0.0 and a name, for servers that read them</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>adblock list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lines of ||name^, for the DNS filters that read them</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writes the names of the websites blocked now as a file that a DNS server loads, so that it blocks them for every computer that asks it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Block the names under each name too</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Export…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the file and write it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close it without writing a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A hosts file names single names: it cannot block the names under a name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export for a DNS server - Hostgarde</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DnsServersDialog</name>
    <message>
        <source>dnsmasq</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unbound</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BIND</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not installed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Runs, blocks nothing of this program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Does not run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A DNS server of this computer can block the same websites for every computer that asks it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make %1 block the websites blocked on this computer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Take the names of this program out of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove from %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close the window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Looking…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DNS servers - Hostgarde</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HostsBar</name>
    <message>
        <source>Repair</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adopt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The hosts file and the table disagree</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write the table&apos;s section into the hosts file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Take the statuses from the hosts file and save them</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Successfully Blocked/Unblocked selected Websites on your computer.

You can close this software now, no need to run it in the background.

You may have to close and reopen the applications (like your web browsers) for changes to take effect.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Website Blocking operation is in progress... Please wait for a while &amp; try again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to find required resource on your computer. Please try again and if the problem persists then please see &quot;Troubleshooting&quot; in the user guide.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to remove old listing from your computer. Please make sure you have admin permissions and try running this application again with administrator rights (sudo, or confirming the password prompt).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to open required resource on your computer. Please make sure you have admin permissions and try running this application with administrator rights (sudo, or confirming the password prompt).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to Block or Unblock websites. Please make sure you have admin permissions and try running this application with administrator rights (sudo, or confirming the password prompt).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to Block or Unblock websites: another program keeps changing the hosts file. Please try again when it has finished.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to Block or Unblock websites: another command of Korvane Hostgarde (in a window, on the command line or from a timer) is still changing them. Nothing has been changed. Please try again when it has finished.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to Block or Unblock websites: the lock file %1 that keeps two commands apart cannot be made (%2). Nothing has been changed. Please make sure that its folder can be written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blocking needs administrator rights: the password prompt was cancelled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Successfully Blocked or Unblocked selected websites. 

But could not save changes to Settings file (%s).  Please check file permissions again and make sure Settings file is writable. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login Password is not correct. Please check and re-enter again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %s already exists.

Do you want to replace it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to create HTML report file.
Make sure you have proper permissions or try saving to different folder location.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to create CSV report file.
Make sure you have proper permissions or try again with different folder location.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to create file for saving the password list.
Make sure you have specified valid file path.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to create JSON file for saving the report.
Make sure you have specified valid file path.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to create new settings file %s for saving Settings. Please make sure the folder %s is writable and you have necessary permissions. 

If nothing works, please try running this application with administrator rights (sudo, or confirming the password prompt)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to open settings file %s to read saved settings. Please make sure the file is not open or used by another application

If nothing works, please remove %s to reset all settings and launch the application again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings file %s not found. Please check again or relaunch this application to create new Settings file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to open settings file %s for saving new changes. Please make sure the file is not opened by another application

If nothing works, please remove %s to reset all settings and relaunch this application.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to add new website list to Settings file. Please make sure the file is not open or used by another application</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to save new website list in Settings file. Please make sure the file is not open or used by another application</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to delete selected Website from Settings file. Please make sure you have proper permissions for editing Settings file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings file %s not found for saving new changes. Please check again or relaunch this application to create new Settings file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to open settings file %s for saving new changes. Please make sure the file is not used by another application

If nothing works, please remove %s to reset all settings and relaunch this application.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to save one or more settings. Please make sure the settings file %s is not opened by another application</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Successfully saved all your changed Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to read the saved settings from the file
%s

It is locked by another application, damaged, or not a settings file of this application. Nothing has been changed, and this application will now close.

Please close any other application that uses the file and launch this application again. If the file is damaged, restore it from a backup, or move it elsewhere to start again with the default settings (every Website Not Blocked, no login password).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to read the login password saved in the file
%s

The file is damaged, or the pass phrase (sealPassphrase in hostgarde.conf) is not the one the password was saved with. Nothing has been changed, and this application will now close.

Please restore the file or the pass phrase and launch this application again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter the Website Name and Website List.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Website List you have entered is not valid. Please check again and enter the Website list correctly. 

Example: example.com,www.example.com,mail.example.com</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can keep at most 100 custom websites. Please remove a website you no longer need before adding a new one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Specified Website Name is already present. Please use any different name (Name is just used for reference)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to add new Website. Make sure you have proper permissions or try running this application with administrator rights (sudo, or confirming the password prompt)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to update the Website. Make sure you have proper permissions or try running this application with administrator rights (sudo, or confirming the password prompt)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to remove the selected Website from the List? 

Note: This warning is shown only first time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to close without saving any changes?</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>The table now shows the statuses of the hosts file: %n websites are blocked.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n lines inside the program&apos;s section belong to no website of the table: %1. They stay in the hosts file until the section is next written; add them as a custom website in Settings to keep them blocked.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>The hosts file was not changed: a copy of it could not be kept first, and without it the way back to the file as it was would be lost. Please make sure that this folder can be written: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No copy of the hosts file from before the first block is kept. The copy is made when the program first writes its section into a hosts file that holds none; it is kept in: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The hosts file was not changed: the helper that changes it with administrator rights must belong to root, in folders that only root can change, and this one does not. Please install the program, or run it with sudo. The helper: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The hosts file cannot be read: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The table shows the statuses of the hosts file, but they could not be saved to the settings file (settings.db). Please check its permissions and make sure it is writable.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove the program&apos;s section from the hosts file?

Every website it blocks is unblocked; every other line of the file stays as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The program&apos;s section was taken out of the hosts file; every other line is as it was. No website is blocked now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore the hosts file as it was before the first block?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The hosts file is as it was before the first block. No website is blocked now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source> and %n more</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>The program&apos;s section was removed from the hosts file</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>The hosts file blocks %n websites the table shows as not blocked: %1</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The hosts file does not block %n websites the table shows as blocked: %1</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The hosts file holds %n sections of the program</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Lines inside the program&apos;s section were edited by another program</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n lines inside the section belong to no website of the table: %1</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>No line changes: the hosts file holds the same lines as before the first block.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>... and %n more</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>0 lines will come back.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n lines will come back:</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>0 lines will go.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n lines will go:</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>a line of the hosts file outside the program&apos;s section maps it to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the hosts file&apos;s section does not hold it: another program changed the section</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>nsswitch.conf has no hosts line, so DNS is asked before the hosts file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>nsswitch.conf asks another source before the hosts file (hosts: %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a name cache that was not flushed (systemd-resolved, nscd), or a resolver that does not read the hosts file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no address: the hosts file did not answer for it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no answer within %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not checked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0.0.0.0 and ::</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No website is blocked: there is no name to check</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n websites</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>All %n names of %1 resolve to %2</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n names still resolve elsewhere: %2. Likely cause: %3</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n names resolve to no address (first: %2)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n names gave no answer within %2</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n names were not checked</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Remove or change the lines of the hosts file that map these names elsewhere.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Block or unblock again to write the section anew.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Put files first on the hosts line of /etc/nsswitch.conf.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flush the name caches: resolvectl flush-caches (systemd-resolved), nscd -i hosts (nscd).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A browser that uses its own DNS over HTTPS (secure DNS) asks no system resolver and ignores the hosts file: turn that setting off in each browser.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a line inside the program&apos;s section maps it to %1: another program edited the section</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>lines %1</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n unblocked names are still blocked by other lines of the hosts file: %1</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>%1: unblocked, but still blocked by %2 of the hosts file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The report was not written: %s is not a regular file (it is a folder, a pipe, a device or a socket).
Please choose a file name to save the report in.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These custom Websites are not blocked: their domain lists saved in the file %s are not valid, so they are never written into the hosts file.

%s
A domain list holds domains separated by commas; each domain has at least two parts of letters, digits and hyphens joined by single dots, no hyphen at the start or end of a part, and is neither an IP address nor a name of this computer (such as localhost or the computer&apos;s own name). Please open Settings, edit these Websites and enter their domain lists again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Those lines lie outside the program&apos;s section: remove them, or put a # in front of them, to unblock these names.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock this website until %1? That is more than a day, and no one can unblock it in Hostgarde before then, not even with the administrator&apos;s password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock these websites until %1? That is more than a day, and no one can unblock them in Hostgarde before then, not even with the administrator&apos;s password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is locked until %2: it stays blocked until then, whoever asks. Nothing has been changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The schedule of blocked websites cannot be trusted (%1). Nothing has been changed, and no website is unblocked by it while it is so. An administrator can look at the file, or remove it to start again without schedules and locks: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blocked until %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blocked and locked until %1: no one can unblock these websites through the program before then.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The schedule is set: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The schedule is cleared; the website stays as it is now until it is changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>While %1 was locked, its lines in the hosts file were changed (by hand, by another program or from another system); this was found at %2 and they were put back.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>While %1 was locked, the clock was set ahead of the time that passed (found at %2); the lock kept its end.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n names</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>%1 blocks the same %2 as this computer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 no longer blocks the names of this program: its configuration is as before.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 already blocks the same %2 as this computer: nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 holds nothing of this program: nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its configuration passed its own check, and %1 was reloaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its configuration passed its own check, and %1 was restarted to read it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its configuration passed its own check; %1 reads it only when it starts: please restart it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its configuration passed its own check; %1 does not run now and reads it when it starts.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 was not changed: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 was not changed: its own check refused the configuration, so it was not reloaded and every file is as it was. The check said: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The configuration of %1 passed its own check, but %1 could not be reloaded (%2). It reads the new configuration when it starts again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The DNS server&apos;s file was not written: %1 is not a regular file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing was written: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The DNS server&apos;s file was not written: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blocking needs administrator rights, and they were not granted: the password was not accepted, or nothing could ask for it (no authentication agent runs, or the system bus cannot be reached). Nothing has been changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No custom website is named &quot;%1&quot;. Nothing has been changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Wrote %n blocked names for %1 to %2.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Runs, blocks %n names</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Does not run, blocks %n names when it starts</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Asked at %1, the server answers every blocked name blocked.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Asked at %1, the server does not answer every blocked name blocked: %2. &quot;hostgarde-cli dns verify&quot; lists them all.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing answers at %1, so the blocked names could not be asked there. &quot;hostgarde-cli dns verify --server ADDRESS&quot; asks the server where it answers.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Report</name>
    <message>
        <source>HTML File (*.html)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV File (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>XML File (*.xml)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JSON File (*.json)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ScheduleDialog</name>
    <message>
        <source>(next day)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove this period</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Period %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start of period %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End of period %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove period %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blocked at these times every week:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Periods</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add period</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a period to the schedule</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Clear schedule</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove every period: no schedule</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An end before the start runs past midnight into the next day. An end of 00:00 is midnight at the end of the day.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep this schedule</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close it without changing the schedule</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Period %1 has no day: choose at least one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Period %1 starts and ends at the same time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No schedule: nothing is blocked by the clock.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blocked: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Schedule - Hostgarde</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>daily</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ScheduleDialogs</name>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsDlg</name>
    <message>
        <source>Add Website</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right click here for more options...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Here you can add new Website to Block it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>See Examples Here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Website Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Website Domains/Subdomains List (eg: example.com,mail.example.com):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password Protection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Here you can set the login password to prevent this application from being accessed by others.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Login Password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Website Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Website Domains/Subdomains List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom Websites</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Website List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the changes you have made to Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close it without saving any changes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add/Update this Website to the List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Website Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Website List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click here to see more detailed help on adding new Website</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings - Hostgarde</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Schedule…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Block the selected Website at set times every week</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WebsiteList</name>
    <message>
        <source>Right click here for more options...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WebsiteTableModel</name>
    <message>
        <source>Website</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Website Domains List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blocked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not Blocked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blocked until %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>locked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>scheduled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Schedule: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blocked until %1, then unblocked by itself</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Locked until %1: no one can unblock it in Hostgarde before then</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
