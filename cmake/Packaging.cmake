# Installs the viewer like a desktop program (executable and its model
# reader, desktop entry, icon, man page) and describes the Debian package that `cpack -G DEB` builds.
include(GNUInstallDirs)

install(TARGETS anaglyph RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program that reads model files: where the viewer looks for it, off the PATH.
install(TARGETS anaglyph-import RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/anaglyph)
install(FILES ${PROJECT_SOURCE_DIR}/data/anaglyph.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/anaglyph.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The face tracker's two networks and their licence (Apache-2.0), which
# scripts/common.sh places in the build tree: where the installed viewer looks
# for them (realcamera/face/face_model_files.h). OPTIONAL: a build that could
# not fetch them still installs; --tracker face then says what is missing.
set(ANAGLYPH_FACE_MODEL_FILES
    ${CMAKE_BINARY_DIR}/face/face_detection_back_256x256_barracuda.onnx
    ${CMAKE_BINARY_DIR}/face/face_detection_front_128x128_barracuda.onnx
    ${CMAKE_BINARY_DIR}/face/LICENSE)
install(FILES ${ANAGLYPH_FACE_MODEL_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/anaglyph/face
        OPTIONAL)

# Debian policy wants man pages compressed; -n keeps the archive reproducible.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(ANAGLYPH_MAN_PAGE ${CMAKE_CURRENT_BINARY_DIR}/anaglyph.1.gz)
add_custom_command(OUTPUT ${ANAGLYPH_MAN_PAGE}
                   COMMAND ${GZIP_EXECUTABLE} -9 -n -c ${PROJECT_SOURCE_DIR}/docs/anaglyph.1
                           > ${ANAGLYPH_MAN_PAGE}
                   DEPENDS ${PROJECT_SOURCE_DIR}/docs/anaglyph.1
                   COMMENT "Compressing the man page")
add_custom_target(anaglyph_man_page ALL DEPENDS ${ANAGLYPH_MAN_PAGE})
install(FILES ${ANAGLYPH_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# --- Debian package ----------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME anaglyph)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Anaglyph developers <anaglyph@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "head-coupled red/green or red/cyan stereo viewer")
set(CPACK_PACKAGE_DESCRIPTION
    "Shows a teapot, a box, a table or a model file (OBJ, STL, PLY, glTF and\n\
more) in red/green or red/cyan anaglyph stereo and couples the view to the\n\
viewer's head: a webcam finds the red and the cyan lens of the viewer's\n\
glasses ten times a second.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
# Debian 12 runtime packages, named by hand (dpkg -S on every library the
# executable needs) rather than by dpkg-shlibdeps, so the list stays readable
# and the package check can compare it with the executable's NEEDED entries.
# libgl1-mesa-dri is not linked but holds the drivers libGL loads at run time.
set(ANAGLYPH_DEBIAN_DEPENDS
    libglut3.12 libglu1-mesa libgl1 libgl1-mesa-dri
    libopencv-core406 libopencv-imgproc406 libopencv-videoio406 libopencv-imgcodecs406
    libopencv-calib3d406 libopencv-dnn406
    libassimp5 libxrandr2 libx11-6
    libstdc++6 libgcc-s1 libc6)
string(REPLACE ";" ", " CPACK_DEBIAN_PACKAGE_DEPENDS "${ANAGLYPH_DEBIAN_DEPENDS}")
# Not linked: the elements a GStreamer pipeline given as the capture source
# is made of (v4l2src, videoconvert, appsink, ...).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good")
include(CPack)

if(ANAGLYPH_BUILD_TESTS)
    add_test(NAME package_check
             COMMAND ${PROJECT_SOURCE_DIR}/tests/packaging/package_check.sh
                     ${CMAKE_BINARY_DIR} ${CMAKE_CPACK_COMMAND} "${ANAGLYPH_DEBIAN_DEPENDS}")
    # Both run cpack in the build tree: one at a time.
    set_tests_properties(package_check PROPERTIES LABELS e2e TIMEOUT 180
                         SKIP_RETURN_CODE ${ANAGLYPH_SKIPPED_STATUS} RESOURCE_LOCK cpack)
    add_test(NAME package_check_skips
             COMMAND ${PROJECT_SOURCE_DIR}/tests/packaging/package_check_skips.sh
                     ${CMAKE_BINARY_DIR} ${CMAKE_CPACK_COMMAND} "${ANAGLYPH_DEBIAN_DEPENDS}")
    set_tests_properties(package_check_skips PROPERTIES LABELS e2e TIMEOUT 180
                         RESOURCE_LOCK cpack)
endif()
