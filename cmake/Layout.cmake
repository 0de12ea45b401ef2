# Which library each source folder is compiled into, and the include check built on it.
#
# Every library folder registers itself with calvan_library_folder(<library>). A folder may include
# headers only from the folders of its own library and of the libraries that library links, directly
# or through their public links; the `layout_includes` test checks every quoted include of every
# registered folder against the links the build really has, so a header of a library that is not
# linked fails the suite instead of creeping in.

# Registers the current source folder (or the folders given) as compiled into <library>.
function(calvan_library_folder library)
    set(folders ${ARGN})
    if(NOT folders)
        set(folders ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    set_property(TARGET ${library} APPEND PROPERTY CALVAN_FOLDERS ${folders})
    set_property(GLOBAL APPEND PROPERTY CALVAN_LAYOUT_LIBRARIES ${library})
endfunction()

# The libraries whose headers <library> may include: those it links, and their public links.
function(_calvan_visible_libraries library out)
    get_target_property(queue ${library} LINK_LIBRARIES)
    if(NOT queue)
        set(queue)
    endif()
    set(seen)
    list(LENGTH queue remaining)
    while(remaining GREATER 0)
        list(POP_FRONT queue dependency)
        list(LENGTH queue remaining)
        if(NOT TARGET "${dependency}" OR dependency IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${dependency})
        get_target_property(public ${dependency} INTERFACE_LINK_LIBRARIES)
        if(NOT public)
            continue()
        endif()
        foreach(entry IN LISTS public)
            if(NOT entry MATCHES "^\\$<LINK_ONLY:")
                list(APPEND queue ${entry})
            endif()
        endforeach()
        list(LENGTH queue remaining)
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Writes the table of folders and the folders each may include from, and adds the test that checks
# the sources against it. Call once, after every library and its links are defined.
function(calvan_add_layout_check)
    get_property(libraries GLOBAL PROPERTY CALVAN_LAYOUT_LIBRARIES)
    list(REMOVE_DUPLICATES libraries)
    set(table "")
    foreach(library IN LISTS libraries)
        _calvan_visible_libraries(${library} visible)
        get_target_property(allowed ${library} CALVAN_FOLDERS)
        foreach(dependency IN LISTS visible)
            if(dependency IN_LIST libraries)
                get_target_property(folders ${dependency} CALVAN_FOLDERS)
                list(APPEND allowed ${folders})
            endif()
        endforeach()
        get_target_property(own ${library} CALVAN_FOLDERS)
        foreach(folder IN LISTS own)
            string(REPLACE ";" "," allowed_text "${allowed}")
            string(APPEND table "${folder}|${library}|${allowed_text}\n")
        endforeach()
    endforeach()
    set(table_file ${PROJECT_BINARY_DIR}/layout_folders.txt)
    file(WRITE ${table_file} "${table}")
    add_test(NAME layout_includes
        COMMAND ${CMAKE_COMMAND} -DTABLE=${table_file} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayout.cmake)
endfunction()
