# The Windows installer: CPack with NSIS, configured by any Windows build but
# only complete on a Windows machine with Qt 6, where windeployqt copies the Qt
# runtime beside the executable (docs/windows.md). The installer holds
#   bin/mathloom.exe        the window (fonts and icons are compiled into it)
#   bin/<Qt runtime>        found by windeployqt
#   bin/algebra/            the algebra service script
#   bin/python/             a private Python with SymPy (MATHLOOM_WINDOWS_PYTHON_DIR)
# and associates .mathloom project files with Mathloom.

set(MATHLOOM_WINDOWS_PYTHON_DIR "" CACHE PATH
  "A Python for Windows with SymPy installed into it, shipped as the algebra service's private interpreter")

install(DIRECTORY "${PROJECT_SOURCE_DIR}/cas/script/" DESTINATION bin/algebra
  FILES_MATCHING PATTERN "*.py" PATTERN "tests" EXCLUDE PATTERN "tools" EXCLUDE PATTERN "__pycache__" EXCLUDE)

if(MATHLOOM_WINDOWS_PYTHON_DIR)
  install(DIRECTORY "${MATHLOOM_WINDOWS_PYTHON_DIR}/" DESTINATION bin/python
    PATTERN "__pycache__" EXCLUDE)
elseif(TARGET mathloom)
  message(WARNING "MATHLOOM_WINDOWS_PYTHON_DIR is not set: the installer carries no Python, and the "
                  "algebra service will look for the py launcher or python on the PATH")
endif()

if(TARGET mathloom)
  get_target_property(_qmake Qt6::qmake IMPORTED_LOCATION)
  get_filename_component(_qt_bin "${_qmake}" DIRECTORY)
  find_program(MATHLOOM_WINDEPLOYQT windeployqt HINTS "${_qt_bin}")
  if(MATHLOOM_WINDEPLOYQT)
    # At install time, so that the package and a plain install get the same runtime.
    install(CODE "execute_process(COMMAND \"${MATHLOOM_WINDEPLOYQT}\" --release --no-translations
                    --dir \"\${CMAKE_INSTALL_PREFIX}/bin\" \"\${CMAKE_INSTALL_PREFIX}/bin/mathloom.exe\"
                    COMMAND_ERROR_IS_FATAL ANY)")
  else()
    message(WARNING "windeployqt not found beside qmake: the installer will lack the Qt runtime")
  endif()
endif()

set(CPACK_PACKAGE_NAME "Mathloom")
set(CPACK_PACKAGE_VENDOR "Mathloom")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Graphing, symbolic math, geometry and worksheets, offline")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Mathloom")
set(CPACK_PACKAGE_EXECUTABLES "mathloom" "Mathloom")
set(CPACK_GENERATOR NSIS)
# The NSIS commands below hold quotes and backslashes: written out as they are.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_NSIS_PACKAGE_NAME "Mathloom")
set(CPACK_NSIS_DISPLAY_NAME "Mathloom ${PROJECT_VERSION}")
set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/host/windows/mathloom.ico")
set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/host/windows/mathloom.ico")
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\mathloom.exe")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# .mathloom files open in Mathloom, with its icon; the uninstaller takes the
# association away again. SHChangeNotify makes Explorer show it at once.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS [=[
  WriteRegStr HKCR ".mathloom" "" "Mathloom.Project"
  WriteRegStr HKCR ".mathloom" "Content Type" "application/x-mathloom-project"
  WriteRegStr HKCR "Mathloom.Project" "" "Mathloom project"
  WriteRegStr HKCR "Mathloom.Project\DefaultIcon" "" "$INSTDIR\bin\mathloom.exe,0"
  WriteRegStr HKCR "Mathloom.Project\shell\open\command" "" '"$INSTDIR\bin\mathloom.exe" "%1"'
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
]=])
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS [=[
  ReadRegStr $0 HKCR ".mathloom" ""
  StrCmp $0 "Mathloom.Project" 0 +2
    DeleteRegKey HKCR ".mathloom"
  DeleteRegKey HKCR "Mathloom.Project"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
]=])
include(CPack)
