# Installing the programs and the Debian package (cpack -G DEB in a build
# folder gives koral_<version>_amd64.deb).
#
# The layout is Debian's: the programs in /usr/bin, their read-only data (the
# manual with its pictures, the English translation) in /usr/share/koral (the
# manual through links to /usr/share/help/koral),
# where a program installed in <prefix>/bin looks for it (a build keeps it
# beside the program). The settings live in the user's configuration folder
# (~/.config/koral), as the program's folder is not the user's to write.

include(GNUInstallDirs)

set(KORAL_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(KORAL_STAGE_DIR ${CMAKE_BINARY_DIR}/packaging)
set(KORAL_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/koral)
file(MAKE_DIRECTORY ${KORAL_STAGE_DIR}/man ${KORAL_STAGE_DIR}/data)

# The package carries the version the programs report (--version, about box).
file(STRINGS ${PROJECT_SOURCE_DIR}/src/app/ProgramInfo.h koral_version_lines REGEX "kVersion(Major|Minor) = ")
string(REGEX REPLACE ".*kVersionMajor = ([0-9]+).*" "\\1" koral_version_major "${koral_version_lines}")
string(REGEX REPLACE ".*kVersionMinor = ([0-9]+).*" "\\1" koral_version_minor "${koral_version_lines}")
if(koral_version_minor LESS 10)
  set(koral_version_minor "0${koral_version_minor}")
endif()
set(KORAL_PACKAGE_VERSION "${koral_version_major}.${koral_version_minor}")
# The date of this version: the changelog's entry (packaging/changelog.in) and
# the AppStream release say the same.
set(KORAL_RELEASE_DATE 2026-12-14)

# The manual pages come from the programs' own --help and --version, run at
# build time by help2man, with the sections --help leaves out (exit status,
# environment, files) from packaging/man/PROGRAM.h2m. The build's own folders
# are left out of the text (a program names its settings file there).
find_program(KORAL_HELP2MAN help2man)
if(NOT KORAL_HELP2MAN)
  message(WARNING "help2man not found: the manual pages are left out (scripts/install-deps.sh installs it)")
endif()

foreach(program koral koral-panel-sim koral-trd koral-dde koral-cli trendo)
  if(NOT TARGET ${program})
    continue()
  endif()
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # A stripped installation (the package's) also drops the compilers' notes,
  # as Debian's dh_strip does.
  if(CMAKE_OBJCOPY)
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")
    endif()")
  endif()
  if(KORAL_HELP2MAN)
    # The runner has the program's name, which help2man gives the page.
    set(help_runner ${KORAL_STAGE_DIR}/man/run/${program})
    file(GENERATE OUTPUT ${help_runner} CONTENT
"#!/bin/sh
# Runs ${program} for help2man, offscreen, with the build's folders left out.
QT_QPA_PLATFORM=offscreen \"$<TARGET_FILE:${program}>\" \"$@\" | sed -e 's|$<TARGET_FILE_DIR:${program}>|~/.config/koral|g'
" FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    set(man_source ${KORAL_STAGE_DIR}/man/${program}.1)
    set(man_page ${KORAL_STAGE_DIR}/man/${program}.1.gz)
    set(man_include ${KORAL_PACKAGING_DIR}/man/${program}.h2m)
    add_custom_command(
      OUTPUT ${man_page}
      COMMAND ${KORAL_HELP2MAN} --no-info --section=1 --manual=Koral
              "--source=koral ${KORAL_PACKAGE_VERSION}" --include=${man_include}
              --output=${man_source} ${help_runner}
      COMMAND gzip -9n -f ${man_source}
      DEPENDS ${program} ${man_include}
      COMMENT "Generating the manual page of ${program}"
      VERBATIM)
    list(APPEND koral_packaging_outputs ${man_page})
    install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()

# The translation and the manual, where an installed program looks for them.
# The manual itself lives where Debian keeps programs' help, /usr/share/help;
# the data folder links to it, so the program has one folder to look in.
if(TARGET koral)
  install(FILES ${KORAL_BIN_DIR}/koral_en.qm DESTINATION ${KORAL_INSTALL_DATA_DIR} OPTIONAL)
  set(koral_help_dir ${CMAKE_INSTALL_DATADIR}/help/koral)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/manual/ DESTINATION ${koral_help_dir})
  foreach(entry koral-pl.html koral-en.html manual-pictures)
    file(CREATE_LINK ../help/koral/${entry} ${KORAL_STAGE_DIR}/data/${entry} SYMBOLIC)
    install(FILES ${KORAL_STAGE_DIR}/data/${entry} DESTINATION ${KORAL_INSTALL_DATA_DIR})
  endforeach()
  install(FILES ${KORAL_PACKAGING_DIR}/koral.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  set(koral_metainfo_ids example.metrona.koral)
endif()
if(TARGET trendo)
  install(FILES ${KORAL_PACKAGING_DIR}/trendo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  list(APPEND koral_metainfo_ids example.metrona.trendo)
endif()
# The chart file type (trendo opens it, koral and koral-cli write it).
install(FILES ${KORAL_PACKAGING_DIR}/koral-trd.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

# AppStream metainfo, so that software centres list the programs.
foreach(id ${koral_metainfo_ids})
  configure_file(${KORAL_PACKAGING_DIR}/metainfo/${id}.metainfo.xml.in ${KORAL_STAGE_DIR}/${id}.metainfo.xml @ONLY)
  install(FILES ${KORAL_STAGE_DIR}/${id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endforeach()

foreach(icon koral trendo application-x-koral-trd)
  if(icon STREQUAL "application-x-koral-trd")
    set(context mimetypes)
  else()
    set(context apps)
  endif()
  foreach(size 16 32 48 64 128 256)
    install(FILES ${KORAL_PACKAGING_DIR}/icons/${size}x${size}/${icon}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/${context})
  endforeach()
  install(FILES ${KORAL_PACKAGING_DIR}/icons/${icon}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/${context})
endforeach()

# The panel's USB adapter for the desktop user and the group dialout; its
# terminal starts koral-cli@ttyUSBn where /etc/default/koral-cli exists.
install(FILES ${KORAL_PACKAGING_DIR}/udev/60-koral.rules DESTINATION lib/udev/rules.d)
if(TARGET koral-cli)
  install(FILES ${KORAL_PACKAGING_DIR}/systemd/koral-cli@.service ${KORAL_PACKAGING_DIR}/systemd/koral-cli.service
          DESTINATION lib/systemd/system)
endif()

# What Debian asks of every package's documentation folder.
set(koral_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/koral)
configure_file(${KORAL_PACKAGING_DIR}/changelog.in ${KORAL_STAGE_DIR}/changelog @ONLY)
add_custom_command(
  OUTPUT ${KORAL_STAGE_DIR}/changelog.gz
  COMMAND gzip -9n -c ${KORAL_STAGE_DIR}/changelog > ${KORAL_STAGE_DIR}/changelog.gz
  DEPENDS ${KORAL_STAGE_DIR}/changelog)
list(APPEND koral_packaging_outputs ${KORAL_STAGE_DIR}/changelog.gz)
install(FILES ${KORAL_STAGE_DIR}/changelog.gz ${KORAL_PACKAGING_DIR}/copyright DESTINATION ${koral_doc_dir})
install(FILES ${KORAL_PACKAGING_DIR}/systemd/koral-cli.default DESTINATION ${koral_doc_dir}/examples)

add_custom_target(koral_packaging_files ALL DEPENDS ${koral_packaging_outputs})

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME koral)
set(CPACK_PACKAGE_VERSION ${KORAL_PACKAGE_VERSION})
set(CPACK_PACKAGE_VENDOR Metrona)
set(CPACK_PACKAGE_CONTACT "Metrona <koral@metrona.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop companion of the Koral measuring panel")
set(CPACK_PACKAGE_DESCRIPTION
    "Polls the Koral panel (temperature, humidity, pressure, data logger) over\n"
    "a serial port or its USB link, shows its live values, records them,\n"
    "downloads the logger memory and reads and writes the panel's settings.\n"
    "With koral-cli for machines without a screen (and a service started when\n"
    "a panel is plugged in), trendo for charts and a virtual panel for trying\n"
    "it out.\n"
    "\n"
    "FTDI's proprietary D2XX library (libftd2xx) is optional: without it the\n"
    "panel's USB adapter is reached through the kernel's own driver.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own Polish texts (dialog buttons, colour and font choosers) for the
# Polish interface.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)
