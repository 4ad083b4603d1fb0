# Installation, desktop integration, the user guide's HTML and the Debian
# package. Included at the end of the top-level CMakeLists, after every
# program target exists.
include(GNUInstallDirs)

set(TRAVIO_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TRAVIO_SHARE_SUBDIR ${CMAKE_INSTALL_DATADIR}/travio)
set(TRAVIO_HELP_DIR ${TRAVIO_OUTPUT_DIR}/help)

# --- programs, start script and delivered files ---
install(TARGETS travio RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET kompaktor)
  install(TARGETS kompaktor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(PROGRAMS ${TRAVIO_PACKAGING_DIR}/travio-start DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${TRAVIO_DELIVERED_DB} ${TRAVIO_OUTPUT_DIR}/travio-cf.dat
        DESTINATION ${TRAVIO_SHARE_SUBDIR})

# --- desktop entries, AppStream metainfo and icons ---
set(TRAVIO_DESKTOP_PROGRAMS travio)
set(TRAVIO_METAINFO_KOMPAKTOR "")
if(TARGET kompaktor)
  list(APPEND TRAVIO_DESKTOP_PROGRAMS kompaktor)
  set(TRAVIO_METAINFO_KOMPAKTOR "    <binary>kompaktor</binary>\n")
endif()
configure_file(${TRAVIO_PACKAGING_DIR}/de.travio.travio.metainfo.xml
               ${CMAKE_BINARY_DIR}/packaging/de.travio.travio.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/de.travio.travio.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(TRAVIO_ICON_SIZES 16 24 32 48 64 128 256)
find_program(RSVG_CONVERT rsvg-convert)
set(TRAVIO_ICON_PNGS)
foreach(program ${TRAVIO_DESKTOP_PROGRAMS})
  install(FILES ${TRAVIO_PACKAGING_DIR}/de.travio.${program}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${TRAVIO_PACKAGING_DIR}/${program}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  if(RSVG_CONVERT)
    foreach(size ${TRAVIO_ICON_SIZES})
      set(png ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}/${program}.png)
      add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}
        COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${TRAVIO_PACKAGING_DIR}/${program}.svg
        DEPENDS ${TRAVIO_PACKAGING_DIR}/${program}.svg
        COMMENT "Rendering the ${size} px icon of ${program}")
      list(APPEND TRAVIO_ICON_PNGS ${png})
      install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
  endif()
endforeach()
if(RSVG_CONVERT)
  add_custom_target(icons ALL DEPENDS ${TRAVIO_ICON_PNGS})
else()
  message(WARNING "rsvg-convert (librsvg2-bin) not found: no PNG icons; run scripts/install-deps.sh")
endif()

# --- user guide: Markdown to HTML beside the executable, installed with the data ---
find_program(CMARK_GFM cmark-gfm)
if(CMARK_GFM)
  set(guide_md ${CMAKE_SOURCE_DIR}/docs/handbuch.md)
  # The screenshots of docs/make-screenshots.sh, committed under docs/images.
  file(GLOB guide_images CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/images/*.png)
  set(copy_images)
  if(guide_images)
    set(copy_images COMMAND ${CMAKE_COMMAND} -E copy_if_different ${guide_images} ${TRAVIO_HELP_DIR}/images)
  endif()
  add_custom_command(OUTPUT ${TRAVIO_HELP_DIR}/handbuch.html
    COMMAND ${CMAKE_COMMAND} -DCMARK_GFM=${CMARK_GFM} -DINPUT=${guide_md}
            -DTEMPLATE=${TRAVIO_PACKAGING_DIR}/handbuch.html.in
            -DOUTPUT=${TRAVIO_HELP_DIR}/handbuch.html -P ${TRAVIO_PACKAGING_DIR}/MarkdownToHtml.cmake
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TRAVIO_HELP_DIR}/images
    ${copy_images}
    DEPENDS ${guide_md} ${guide_images} ${TRAVIO_PACKAGING_DIR}/handbuch.html.in
            ${TRAVIO_PACKAGING_DIR}/MarkdownToHtml.cmake
    COMMENT "Converting the user guide to HTML")
  add_custom_target(user_guide ALL DEPENDS ${TRAVIO_HELP_DIR}/handbuch.html)
  install(DIRECTORY ${TRAVIO_HELP_DIR}/ DESTINATION ${TRAVIO_SHARE_SUBDIR}/help)
else()
  message(WARNING "cmark-gfm not found: the user guide is not converted; run scripts/install-deps.sh")
endif()

# --- Debian package travio_<version>_amd64.deb ---
set(CPACK_PACKAGE_NAME travio)
set(CPACK_PACKAGE_VENDOR "Travio")
set(CPACK_PACKAGE_CONTACT "Travio <travio@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Elektronisches Fahrtenbuch mit Speicherkarte")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Travio liest die Speicherkarte des Fahrtenbuchgeräts ein, lässt jede Fahrt zu einem "
       "Fahrtenbucheintrag ergänzen, verwaltet Fahrzeuge und Fahrer, wertet das Fahrtenbuch "
       "aus und druckt es. Der Kompaktor pflegt die Datenbank.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6 (>= 2.34), libstdc++6 (>= 12), libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6printsupport6 (>= 6.4), libqt6dbus6 (>= 6.4), libsqlcipher0 (>= 3.4), qt6-translations-l10n, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "udisks2, xdg-utils")
include(CPack)

# --- tests of the start script and of the package (the package test uses the built tree) ---
if(TRAVIO_BUILD_TESTS)
  add_test(NAME packaging_start_script
           COMMAND sh ${CMAKE_SOURCE_DIR}/tests/packaging/start_script_test.sh
                   ${TRAVIO_PACKAGING_DIR}/travio-start)
  add_test(NAME packaging_deb
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/packaging/package_test.sh ${CMAKE_BINARY_DIR}
                   ${PROJECT_VERSION} $<TARGET_EXISTS:kompaktor>)
  set_tests_properties(packaging_deb PROPERTIES TIMEOUT 600)
  # The screenshot script still drives the real program (Xvfb, no window manager).
  add_test(NAME docs_screenshots
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/packaging/screenshots_test.sh ${CMAKE_SOURCE_DIR}
                   ${TRAVIO_OUTPUT_DIR})
  set_tests_properties(docs_screenshots PROPERTIES TIMEOUT 300)
endif()
