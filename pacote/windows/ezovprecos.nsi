; The setup program for Windows, written by scripts/windows.sh:
;   makensis -DVERSAO=4.5.0 -DORIGEM=<installed folder> -DARQUIVOS=<list.nsh> -DSAIDA=<setup.exe> ezovprecos.nsi
; ARQUIVOS holds the macros ArquivosInstalar and ArquivosRemover, one line per file of ORIGEM, so
; that the uninstaller removes only what the setup put there: the catalogue, its indexes and the
; pharmacy's files in the same folder stay. Silent: setup.exe /S /D=C:\Outra\Pasta (last, unquoted).
; A 64-bit setup for a 64-bit program (and Wine prefixes without 32-bit support run it).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "${ARQUIVOS}"

!define PROGRAMA "eZovPrecos"
!define CHAVE_REMOCAO "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PROGRAMA}"

Name "${PROGRAMA} ${VERSAO}"
OutFile "${SAIDA}"
InstallDir "C:\eZovPrecos"
InstallDirRegKey HKLM "${CHAVE_REMOCAO}" "InstallLocation"

!define MUI_ICON "${ORIGEM}/ezovprecos.ico"
!define MUI_UNICON "${ORIGEM}/ezovprecos.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\ezovprecos.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Abrir o ${PROGRAMA}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "PortugueseBR"

Section "Programa"
  SetShellVarContext all
  !insertmacro ArquivosInstalar
  WriteUninstaller "$INSTDIR\desinstalar.exe"

  CreateDirectory "$SMPROGRAMS\${PROGRAMA}"
  CreateShortcut "$SMPROGRAMS\${PROGRAMA}\${PROGRAMA}.lnk" "$INSTDIR\ezovprecos.exe" "" "$INSTDIR\ezovprecos.ico"
  CreateShortcut "$SMPROGRAMS\${PROGRAMA}\Importar a lista oficial de preços.lnk" "$INSTDIR\ezovprecos.exe" \
    "--importar" "$INSTDIR\ezovprecos.ico"
  CreateShortcut "$SMPROGRAMS\${PROGRAMA}\Desinstalar o ${PROGRAMA}.lnk" "$INSTDIR\desinstalar.exe"

  WriteRegStr HKLM "${CHAVE_REMOCAO}" "DisplayName" "${PROGRAMA}"
  WriteRegStr HKLM "${CHAVE_REMOCAO}" "DisplayVersion" "${VERSAO}"
  WriteRegStr HKLM "${CHAVE_REMOCAO}" "DisplayIcon" "$INSTDIR\ezovprecos.ico"
  WriteRegStr HKLM "${CHAVE_REMOCAO}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${CHAVE_REMOCAO}" "UninstallString" '"$INSTDIR\desinstalar.exe"'
  WriteRegStr HKLM "${CHAVE_REMOCAO}" "QuietUninstallString" '"$INSTDIR\desinstalar.exe" /S'
  WriteRegDWORD HKLM "${CHAVE_REMOCAO}" "NoModify" 1
  WriteRegDWORD HKLM "${CHAVE_REMOCAO}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  !insertmacro ArquivosRemover
  Delete "$INSTDIR\desinstalar.exe"
  ; Folders go only when empty: what the pharmacy keeps there stays.
  RMDir "$INSTDIR"
  RMDir /r "$SMPROGRAMS\${PROGRAMA}"
  DeleteRegKey HKLM "${CHAVE_REMOCAO}"
SectionEnd
