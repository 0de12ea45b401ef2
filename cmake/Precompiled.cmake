# Precompiled headers shared by every target of a kind.
#
# Parsing Qt's, GoogleTest's and the standard library's headers took about 3 s of every source file,
# and a header precompiled for each target cost its own generation. So a few small targets here
# precompile the common headers once, and every other target reuses one of them:
#   calvan_pch_std      C++ only: the libraries without Qt (the memory model)
#   calvan_pch_core     QtCore: the libraries on Qt's core and GUI modules but not its widgets
#   calvan_pch_widgets  QtWidgets: the libraries of controls, windows and effects
#   calvan_pch_test_std and calvan_pch_test_qt: the same for the tests, with GoogleTest (and QtTest)
# GCC takes a precompiled header only when the flags and definitions it depends on match, so each
# reusing target has the flags of its producer: a test's code compiles without optimisation in a
# sanitizer build (see calvan_test_code_flags) and position-independent, and a test on Qt links
# QtTest and QtWidgets, whose definitions QtTest's headers read. GoogleTest's mocking header is left
# out: few files use it, and a larger header costs every file that loads it. GCC's -Winvalid-pch (which CMake passes) names any target that
# falls back to parsing the headers.
#
# Only with GCC: clang rejects a precompiled header on any difference of flags, and the fuzz build
# changes some targets' instrumentation.

set(CALVAN_PCH_STD <algorithm> <array> <cstdint> <cstring> <functional> <map> <memory> <optional>
    <string> <string_view> <utility> <vector>)
set(CALVAN_PCH_CORE ${CALVAN_PCH_STD} <QtCore/QByteArray> <QtCore/QCoreApplication> <QtCore/QList>
    <QtCore/QMap> <QtCore/QMutexLocker> <QtCore/QObject> <QtCore/QPointer> <QtCore/QSettings>
    <QtCore/QString> <QtCore/QStringList> <QtCore/QThread> <QtCore/QTimer> <QtCore/QVariant>)
set(CALVAN_PCH_WIDGETS ${CALVAN_PCH_CORE} <QtCore/QEvent> <QtGui/QColor> <QtGui/QImage>
    <QtGui/QPainter> <QtGui/QPixmap> <QtWidgets/QApplication> <QtWidgets/QWidget>)
set(CALVAN_PCH_TEST_STD ${CALVAN_PCH_STD} <gtest/gtest.h>)
set(CALVAN_PCH_TEST_QT ${CALVAN_PCH_WIDGETS} <gtest/gtest.h> <QtTest/QSignalSpy> <QtTest/QTest>)

function(_calvan_pch_producer name headers)
    set(source ${PROJECT_BINARY_DIR}/pch/${name}.cpp)
    if(NOT EXISTS ${source})
        file(WRITE ${source} "// Precompiles the headers the targets of its kind share.\n")
    endif()
    add_library(${name} OBJECT ${source})
    target_link_libraries(${name} PRIVATE ${ARGN} calvan_warnings)
    target_precompile_headers(${name} PRIVATE ${${headers}})
endfunction()

# Whether <target> links Qt's widgets, GUI or core module, directly or through the libraries it links.
function(_calvan_qt_use target out)
    set(queue ${target})
    set(seen)
    set(use none)
    while(queue)
        list(POP_FRONT queue current)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" current "${current}")
        if(current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        if(current STREQUAL "Qt6::Widgets" OR current STREQUAL "Qt::Widgets")
            set(use widgets)
            break()
        elseif(current MATCHES "^Qt6?::(Core|Gui|Test)$")
            set(use core)
        elseif(TARGET ${current})
            get_target_property(imported ${current} IMPORTED)
            if(imported)
                continue()
            endif()
            get_target_property(type ${current} TYPE)
            if(NOT type STREQUAL "INTERFACE_LIBRARY")
                get_target_property(links ${current} LINK_LIBRARIES)
                if(links)
                    list(APPEND queue ${links})
                endif()
            endif()
            get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
            if(links)
                list(APPEND queue ${links})
            endif()
        endif()
    endwhile()
    set(${out} ${use} PARENT_SCOPE)
endfunction()

# Sets <out> to every target defined in the project's folders.
function(calvan_project_targets out)
    get_property(folders DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
    set(targets)
    while(folders)
        list(POP_FRONT folders folder)
        get_property(inner DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        list(APPEND folders ${inner})
        get_property(own DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        list(APPEND targets ${own})
    endwhile()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Gives every compiled target of the project one of the shared precompiled headers. Call once, after
# every folder is added.
function(calvan_share_precompiled_headers)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CALVAN_FUZZ)
        return()
    endif()
    calvan_project_targets(targets)

    _calvan_pch_producer(calvan_pch_std CALVAN_PCH_STD)
    _calvan_pch_producer(calvan_pch_core CALVAN_PCH_CORE Qt6::Core)
    _calvan_pch_producer(calvan_pch_widgets CALVAN_PCH_WIDGETS Qt6::Widgets)
    _calvan_pch_producer(calvan_pch_test_std CALVAN_PCH_TEST_STD GTest::gtest)
    _calvan_pch_producer(calvan_pch_test_qt CALVAN_PCH_TEST_QT Qt6::Test Qt6::Widgets GTest::gtest)
    calvan_test_code_flags(calvan_pch_test_std)
    calvan_test_code_flags(calvan_pch_test_qt)

    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
            continue()
        endif()
        get_target_property(folder ${target} SOURCE_DIR)
        file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${folder})
        # Benchmarks in a sanitizer build only show that they still build; they keep their flags.
        if(folder MATCHES "^bench(/|$)" OR target MATCHES "_resources_[0-9]+$")
            continue()
        endif()
        _calvan_qt_use(${target} qt)
        if(folder MATCHES "^tests(/|$)")
            calvan_test_code_flags(${target})
            if(qt STREQUAL "none")
                set(producer calvan_pch_test_std)
                # Position-independent as its header is; Qt asks the same of the tests on Qt.
                target_compile_options(${target} PRIVATE -fPIC)
                target_link_libraries(${target} PRIVATE GTest::gtest)
            else()
                set(producer calvan_pch_test_qt)
                target_link_libraries(${target} PRIVATE Qt6::Test Qt6::Widgets GTest::gtest)
            endif()
        elseif(qt STREQUAL "widgets")
            set(producer calvan_pch_widgets)
        elseif(qt STREQUAL "core")
            set(producer calvan_pch_core)
        else()
            set(producer calvan_pch_std)
        endif()
        set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM ${producer})
    endforeach()
endfunction()
