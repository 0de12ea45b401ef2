# Batched compilation: each target's sources compile a few at a time, each batch as one translation
# unit that includes them.
#
# Most of a source file's compile time went to the headers it shares with its neighbours (Qt,
# GoogleTest, the standard library, the project's own) and to the templates those instantiate, and
# every file loaded a precompiled header of 140-210 MB. A batch parses and instantiates them once.
# CMake's own UNITY_BUILD names the sources by absolute path inside its batch files, so a checkout in
# another folder found nothing in the compiler cache; these batches name them relative to the batch
# file, which sits at the same place in the build folder of every checkout.
#
#   CALVAN_UNITY_BATCH    the sources per batch (0: every source compiles on its own)
#
# Names at file scope (functions, constants, classes in unnamed namespaces) must differ between the
# sources of one batch. A source that cannot share a translation unit with others (it defines a macro,
# or a name that another source of its target defines too) compiles on its own: it is listed in
# CALVAN_UNITY_ALONE below, or has the source property SKIP_UNITY_BUILD_INCLUSION.

set(CALVAN_UNITY_BATCH 8 CACHE STRING "Sources compiled together in one translation unit (0: none)")

# The sources (from the root of the checkout) that compile on their own; an entry ending in / stands
# for every source under that folder.
set(CALVAN_UNITY_ALONE
    # Its sources share names at file scope and use namespaces that clash in one translation unit.
    src/memory/
    # Fuzz targets' bodies, compiled into the tests as well, share their helpers' names with them.
    fuzz/
    # They include the meta-object code generated for their own classes: alone, every batch's
    # file-scope names can be checked with -fsyntax-only before anything is generated.
    src/hostsdk/app_server.cpp
    tests/race_probe/queued_slot_race.cpp
    tests/widgets/hardware_widget_test.cpp
    # Names at file scope that other sources of their targets define as well.
    src/shell/event_filter/pairing_command.cpp
    tests/emulator/emulator_test_support.cpp
)

# Batches the C++ sources of <target>.
function(calvan_unity_batches target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(batchable)
    foreach(source IN LISTS sources)
        if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(cpp|cc|cxx)$")
            continue()
        endif()
        if(NOT IS_ABSOLUTE ${source})
            set(source ${source_dir}/${source})
        endif()
        if(NOT source MATCHES "^${PROJECT_SOURCE_DIR}/" OR source MATCHES "^${PROJECT_BINARY_DIR}/")
            continue()
        endif()
        get_source_file_property(skip ${source} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
        file(RELATIVE_PATH from_root ${PROJECT_SOURCE_DIR} ${source})
        _calvan_unity_alone(${from_root} alone)
        if(skip OR alone)
            continue()
        endif()
        list(APPEND batchable ${source})
    endforeach()
    # The meta-object code of the target's headers joins its last batch: compiled on its own, it
    # cost a translation unit of the same headers for every target.
    get_target_property(automoc ${target} AUTOMOC)
    list(LENGTH batchable count)
    if(count EQUAL 0 OR (count EQUAL 1 AND NOT automoc))
        return()
    endif()

    set(folder ${binary_dir}/${target}_batches)
    set(contents)
    set(content "")
    set(in_batch 0)
    foreach(source IN LISTS batchable)
        file(RELATIVE_PATH relative ${folder} ${source})
        string(APPEND content "#include \"${relative}\"\n")
        math(EXPR in_batch "${in_batch} + 1")
        if(in_batch EQUAL CALVAN_UNITY_BATCH)
            list(APPEND contents "${content}")
            set(in_batch 0)
            set(content "")
        endif()
    endforeach()
    if(automoc)
        set(mocs ${binary_dir}/${target}_autogen/mocs_compilation.cpp)
        file(RELATIVE_PATH relative ${folder} ${mocs})
        if(in_batch EQUAL 0)
            list(POP_BACK contents content)
        endif()
        string(APPEND content "#include \"${relative}\"\n")
        set(in_batch 1)
        set_source_files_properties(${mocs} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    endif()
    if(in_batch GREATER 0)
        list(APPEND contents "${content}")
    endif()
    set(batches)
    set(index 0)
    foreach(content IN LISTS contents)
        _calvan_write_batch(${folder}/batch_${index}.cpp "${content}")
        list(APPEND batches ${folder}/batch_${index}.cpp)
        math(EXPR index "${index} + 1")
    endforeach()
    target_sources(${target} PRIVATE ${batches})
    # The sources stay in the target for the build's scanners (Qt's meta-object compiler), compiled
    # through their batch.
    set_source_files_properties(${batchable} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    # GCC warns of a class whose base sits in an unnamed namespace only when the class is defined in
    # an included file, as a header's would be: a batch includes every source, so a test fixture in
    # an unnamed namespace set it off for each of its cases. Clang has no such warning (nor option).
    set_source_files_properties(${batches} TARGET_DIRECTORY ${target} PROPERTIES SKIP_AUTOGEN ON
        COMPILE_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# Writes <file> only when its content changes, so that a new configure rebuilds nothing.
function(_calvan_write_batch file content)
    set(content "// Compiles its sources as one translation unit (cmake/Unity.cmake).\n${content}")
    if(EXISTS ${file})
        file(READ ${file} old)
        if(old STREQUAL content)
            return()
        endif()
    endif()
    file(WRITE ${file} "${content}")
endfunction()

# Batches the sources of every compiled target of the project. Call once, after every folder is
# added and before the precompiled headers are shared.
function(calvan_batch_all_sources)
    if(NOT CALVAN_UNITY_BATCH OR CALVAN_FUZZ)
        return()
    endif()
    calvan_project_targets(targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
            calvan_unity_batches(${target})
        endif()
    endforeach()
endfunction()

# Whether <source> (from the root) is in CALVAN_UNITY_ALONE, itself or by its folder.
function(_calvan_unity_alone source out)
    set(alone FALSE)
    foreach(entry IN LISTS CALVAN_UNITY_ALONE)
        string(FIND "${source}" "${entry}" position)
        if(source STREQUAL entry OR (entry MATCHES "/$" AND position EQUAL 0))
            set(alone TRUE)
            break()
        endif()
    endforeach()
    set(${out} ${alone} PARENT_SCOPE)
endfunction()
