# The layer rule: everything under the plain folders (the core, the command line and the helper)
# builds and runs without a window, so that the window, the command line and the privileged
# helper can share it. hg_check_layers(<folder>...) fails the configure step when any target
# defined in one of those folders, or below, links Qt Widgets or Qt's GUI module, directly or
# through another library. A library is judged by the folder it is defined in, not by a list.

# The targets defined in a folder and its subfolders.
function(hg_targets_under dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    hg_targets_under(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Every library a target links, directly or through another.
function(hg_links_of target out)
  set(found "")
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    if(NOT TARGET ${current} OR current IN_LIST found)
      continue()
    endif()
    list(APPEND found ${current})
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      list(APPEND pending ${aliased})
    endif()
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(links ${current} ${property})
      if(links)
        foreach(link IN LISTS links)
          # $<LINK_ONLY:x> and other wrappers name the library inside.
          string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
          list(APPEND pending ${link})
        endforeach()
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(hg_check_plain target where)
  hg_links_of(${target} links)
  foreach(window_module Qt6::Widgets Qt6::Gui)
    if(window_module IN_LIST links)
      message(FATAL_ERROR "${target} (${where}) must build without a window, but links "
                          "${window_module}: only the window's libraries may use Qt Widgets or "
                          "Qt GUI")
    endif()
  endforeach()
endfunction()

function(hg_check_layers)
  foreach(dir IN LISTS ARGN)
    hg_targets_under(${dir} targets)
    foreach(target IN LISTS targets)
      get_target_property(folder ${target} SOURCE_DIR)
      file(RELATIVE_PATH where ${CMAKE_SOURCE_DIR} ${folder})
      hg_check_plain(${target} "in ${where}")
    endforeach()
  endforeach()
endfunction()
