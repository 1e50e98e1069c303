; The Windows installer, made by tools/windows/build with makensis:
;
;   makensis -DVERSION=1.0 -DFOLDER=<portable folder> -DFILES=<files.nsh>
;            -DICON=<program-icon.ico> -DOUTFILE=<setup.exe> installer.nsi
;
; FILES is written by the build from the portable folder: its Uninstall
; macro names every file, so the uninstaller removes exactly what was
; installed and nothing a player put beside it. The folder's licenses; (every part's licence, notice and where its source is) is installed and
; removed with the rest.
;
; It installs for the current user only, into their own Programs folder, so
; it needs no administrator rights (many players have none on a family
; computer). /S installs without a window; the uninstaller takes /S as well.

Unicode true
; The program is 64-bit, so the installer is too.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define NAME Easelcraft
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Easelcraft"

Name "${NAME} ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\${NAME}"
; A second install goes where the first one went.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "${NAME}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${NAME} ${VERSION} installer"
VIAddVersionKey "CompanyName" "Tillbrook"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 The Easelcraft developers; MIT licence"

!include "${FILES}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Easelcraft"
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    File /r "${FOLDER}\*.*"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortCut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\easelcraft.exe" "" "$INSTDIR\easelcraft.exe" 0

    ; Settings' Apps list (and the older Add or Remove Programs) reads this.
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\easelcraft.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Tillbrook"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    Delete "$SMPROGRAMS\${NAME}.lnk"
    !insertmacro Uninstall
    Delete "$INSTDIR\uninstall.exe"
    ; Only when empty: a folder the player chose may hold their own files.
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
