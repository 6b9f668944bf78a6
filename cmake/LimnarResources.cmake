# limnar_resources(<target> <script.rc>
#                  [MODULE <name>] [LIBRARY] [INCLUDE_DIRS <dir>...] [DEFINES <name=value>...])
#
# Compiles a resource script and the text images it names into a C++ source
# (with the platform's resource compiler, limnar_rc) and builds it as the
# static library <target>. Whatever links <target> has the module's
# resources registered when it starts, under the module name (default: the
# script's file name in upper case). LIBRARY marks the resources of a
# library or driver rather than of a program. The script's own directory is
# always searched for #include files; INCLUDE_DIRS adds more.
#
# limnar_resources_source(<out-var> <script.rc> [same options])
#
# only compiles the script and sets <out-var> to the generated source, for a
# target that compiles it among its own sources (the platform library's own
# resources, say, which cannot link a library that links the platform).
function(limnar_resources_source out_var script)
  cmake_parse_arguments(R "LIBRARY" "MODULE;NAME" "INCLUDE_DIRS;DEFINES" ${ARGN})
  get_filename_component(script_abs ${script} ABSOLUTE)
  if(NOT R_MODULE)
    get_filename_component(R_MODULE ${script} NAME_WE)
    string(TOUPPER ${R_MODULE} R_MODULE)
  endif()
  if(NOT R_NAME)
    string(MAKE_C_IDENTIFIER "${R_MODULE}" R_NAME)
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${R_NAME}_resources.cpp)
  set(args --module ${R_MODULE} -o ${out} --depfile ${out}.d)
  if(R_LIBRARY)
    list(APPEND args --library)
  endif()
  foreach(dir ${R_INCLUDE_DIRS})
    get_filename_component(dir_abs ${dir} ABSOLUTE)
    list(APPEND args -I ${dir_abs})
  endforeach()
  foreach(def ${R_DEFINES})
    list(APPEND args -D ${def})
  endforeach()
  add_custom_command(
    OUTPUT ${out}
    COMMAND limnar_rc ${args} ${script_abs}
    DEPENDS limnar_rc ${script_abs}
    DEPFILE ${out}.d
    COMMENT "Compiling resources ${script}"
    VERBATIM)
  set(${out_var} ${out} PARENT_SCOPE)
endfunction()

function(limnar_resources target script)
  limnar_resources_source(source ${script} NAME ${target} ${ARGN})
  add_library(${target} STATIC ${source})
  target_link_libraries(${target} PUBLIC platform)
  # The registration runs from a static initialiser, which the linker would
  # drop with its object file since nothing calls into it: ask for the
  # object's anchor symbol by name.
  cmake_parse_arguments(R "LIBRARY" "MODULE" "INCLUDE_DIRS;DEFINES" ${ARGN})
  if(NOT R_MODULE)
    get_filename_component(R_MODULE ${script} NAME_WE)
    string(TOUPPER ${R_MODULE} R_MODULE)
  endif()
  string(MAKE_C_IDENTIFIER "${R_MODULE}" anchor)
  target_link_options(${target} INTERFACE "LINKER:--undefined=limnar_resources_${anchor}")
endfunction()
