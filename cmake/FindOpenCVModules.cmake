# Debian's split OpenCV packages (libopencv-core-dev, -imgproc-dev, ...) ship
# neither OpenCVConfig.cmake nor opencv4.pc; only the full libopencv-dev does.
# So when find_package(OpenCV) fails we locate the headers and the few module
# libraries we use by hand and wrap each in an imported target opencv::<module>.
#
#   find_opencv_modules(core imgproc videoio imgcodecs)
function(find_opencv_modules)
    find_package(OpenCV QUIET COMPONENTS ${ARGN})
    if(OpenCV_FOUND)
        foreach(module IN LISTS ARGN)
            if(NOT TARGET opencv::${module})
                add_library(opencv::${module} INTERFACE IMPORTED)
                target_link_libraries(opencv::${module} INTERFACE opencv_${module})
                target_include_directories(opencv::${module} INTERFACE ${OpenCV_INCLUDE_DIRS})
            endif()
        endforeach()
        message(STATUS "OpenCV ${OpenCV_VERSION} from its CMake config")
        return()
    endif()

    find_path(OPENCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4)
    if(NOT OPENCV_INCLUDE_DIR)
        message(FATAL_ERROR "OpenCV headers not found: install libopencv-core-dev")
    endif()
    foreach(module IN LISTS ARGN)
        find_library(OPENCV_${module}_LIBRARY opencv_${module})
        if(NOT OPENCV_${module}_LIBRARY)
            message(FATAL_ERROR "libopencv_${module} not found: install libopencv-${module}-dev")
        endif()
        if(NOT TARGET opencv::${module})
            add_library(opencv::${module} UNKNOWN IMPORTED)
            set_target_properties(opencv::${module} PROPERTIES
                IMPORTED_LOCATION "${OPENCV_${module}_LIBRARY}"
                INTERFACE_INCLUDE_DIRECTORIES "${OPENCV_INCLUDE_DIR}")
        endif()
    endforeach()
    message(STATUS "OpenCV modules ${ARGN} found by hand in ${OPENCV_INCLUDE_DIR}")
endfunction()
