# Which library each source folder is compiled into, and the include check built on it.
#
# Every library folder registers itself with calvan_library_folder(<library>). A folder may include
# headers only from the folders of its own library and of the libraries that library links, directly
# or through their public links; the `layout_includes` test checks every quoted include of every
# registered folder against the links the build really has, so a header of a library that is not
# linked fails the suite instead of creeping in.
#
# The same test holds the folders of src/ to one order, whatever their libraries link: each folder
# includes only from folders below it in CALVAN_FOLDER_ORDER and from its own. A folder that is not
# in the order fails the test until it is given its place.

# The folders of src/ from the bottom up, one entry per rank. Folders of one rank stand side by side:
# "|" separates the groups of a rank, which do not include each other unless a folder declares it
# with calvan_peer_include(); the folders of one group (separated by spaces) may.
set(CALVAN_FOLDER_ORDER
    "memory|platform hostsdk"
    "link"
    "ui_support"
    "widgets"
    "windows|effects"
    "shell"
    "editor_module"
)

# Lets the current source folder (and its sub-folders) include headers of <peer>, a folder of src/
# in another group of the same rank (a window that opens an effect editor, say). Say why beside it.
function(calvan_peer_include peer)
    file(RELATIVE_PATH from ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY CALVAN_PEER_INCLUDES "peer|${from}|${peer}")
endfunction()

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

    # The folder order: "rank|group|folder" rows, then the declared peer includes.
    set(order "")
    set(rank 0)
    foreach(entry IN LISTS CALVAN_FOLDER_ORDER)
        string(REPLACE "|" ";" groups "${entry}")
        set(group 0)
        foreach(members IN LISTS groups)
            string(REPLACE " " ";" members "${members}")
            foreach(folder IN LISTS members)
                string(APPEND order "${rank}|${rank}.${group}|${folder}\n")
            endforeach()
            math(EXPR group "${group} + 1")
        endforeach()
        math(EXPR rank "${rank} + 1")
    endforeach()
    get_property(peers GLOBAL PROPERTY CALVAN_PEER_INCLUDES)
    foreach(peer IN LISTS peers)
        string(APPEND order "${peer}\n")
    endforeach()
    set(order_file ${PROJECT_BINARY_DIR}/layout_order.txt)
    file(WRITE ${order_file} "${order}")

    add_test(NAME layout_includes
        COMMAND ${CMAKE_COMMAND} -DTABLE=${table_file} -DORDER=${order_file} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayout.cmake)
endfunction()
