# platform_layer(<target> [BELOW <layer> [PUBLIC_BELOW]] DIRS <folders...>
#                HEADERS <public headers...>)
#
# Makes <target>, one layer of the platform: an object library whose sources
# see only a view of the tree made for it in the build directory, of links
# to its own folders and public headers and to those of the layers below
# (BELOW names the layer just below; its view is taken in whole, or with
# PUBLIC_BELOW only its public headers, so that the layer cannot reach the
# internals of those below either). A header of a layer above is not in the
# view, so an include of it fails to build.
#
# DIRS are folders of platform/ (included as "user/window.h"); HEADERS are
# paths under platform/include/ ("user.h", "platform/task.h").
#
# Options and definitions given to the platform library (the fuzz build's
# instrumentation, say) apply to its layers too.
function(platform_layer target)
  cmake_parse_arguments(L "PUBLIC_BELOW" "BELOW" "DIRS;HEADERS" ${ARGN})
  set(view ${CMAKE_BINARY_DIR}/platform/views/${target})
  # A view is made anew at each configure, so that nothing stale stays in it.
  file(REMOVE_RECURSE ${view})
  file(MAKE_DIRECTORY ${view})
  set(dirs ${L_DIRS})
  set(headers ${L_HEADERS})
  set(seen_dirs ${L_DIRS})
  if(L_BELOW)
    get_property(below_dirs GLOBAL PROPERTY PLATFORM_VIEW_DIRS_${L_BELOW})
    get_property(below_headers GLOBAL PROPERTY PLATFORM_VIEW_HEADERS_${L_BELOW})
    if(NOT L_PUBLIC_BELOW)
      list(PREPEND seen_dirs ${below_dirs})
    endif()
    list(PREPEND dirs ${below_dirs})
    list(PREPEND headers ${below_headers})
  endif()
  foreach(dir ${seen_dirs})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/platform/${dir} ${view}/${dir} SYMBOLIC)
  endforeach()
  foreach(header ${headers})
    get_filename_component(parent ${view}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/platform/include/${header} ${view}/${header} SYMBOLIC)
  endforeach()
  set_property(GLOBAL PROPERTY PLATFORM_VIEW_DIRS_${target} ${dirs})
  set_property(GLOBAL PROPERTY PLATFORM_VIEW_HEADERS_${target} ${headers})

  add_library(${target} OBJECT)
  target_include_directories(${target} PRIVATE ${view})
  if(L_BELOW)
    target_link_libraries(${target} PUBLIC ${L_BELOW})
  endif()
  platform_follows_options(${target})
endfunction()

# The target compiles with the options and definitions given to the
# platform library.
function(platform_follows_options target)
  target_compile_options(${target} PRIVATE $<TARGET_PROPERTY:platform,COMPILE_OPTIONS>)
  target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:platform,COMPILE_DEFINITIONS>)
endfunction()
