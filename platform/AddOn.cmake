# azm_add_addon(<target> OBJECTS <object-libs...> [SOURCES <files...>]
#               [LIBRARIES <libs...>] RESOURCES <dirs...>)
#
# Builds an add-on module the way Archicad loads one: a MODULE library made of
# the object libraries (and sources), azm_addon_entry for the export table, and
# azm_sim, to which its ACAPI_ calls resolve as they would to the host's import
# table. The module exports only GetExportedFuncAddrs and SetImportedFuncAddrs.
#
# The module and its resources are laid out as one folder,
#   ${PROJECT_BINARY_DIR}/addons/<target>/<target>.so
#   ${PROJECT_BINARY_DIR}/addons/<target>/RFIX/...   (copies of the RESOURCES
#   ${PROJECT_BINARY_DIR}/addons/<target>/RINT/...    folders, by their names)
#   ${PROJECT_BINARY_DIR}/addons/<target>/ResourceLibrary/<LANG>/XLF/...
# where the host finds the resources beside the module it loads, and loads
# them in its language: the RINT texts through that language's XLIFF, as the
# platform maker's tools build each language's add-on (sim/Resources.hpp).
# The folder is the target's property AZM_ADDON_DIR.
#
# The object libraries are compiled with -fno-gnu-unique (GCC), so that no
# unique symbol keeps the module in memory after the host unloads it.
function(azm_add_addon target)
  cmake_parse_arguments(PARSE_ARGV 1 A "" "" "OBJECTS;SOURCES;LIBRARIES;RESOURCES")
  set(dir "${PROJECT_BINARY_DIR}/addons/${target}")
  add_library(${target} MODULE ${A_SOURCES})
  foreach(obj IN LISTS A_OBJECTS)
    target_link_libraries(${target} PRIVATE ${obj})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${obj} PRIVATE -fno-gnu-unique)
    endif()
  endforeach()
  target_link_libraries(${target} PRIVATE azm_addon_entry azm_sim azm_addon_options ${A_LIBRARIES})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fno-gnu-unique)
  endif()
  target_link_options(${target} PRIVATE
    "-Wl,--version-script=${CMAKE_CURRENT_FUNCTION_LIST_DIR}/addon/exports.map")
  set_target_properties(${target} PROPERTIES
    PREFIX "" SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY "${dir}"
    LINK_DEPENDS "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/addon/exports.map"
    AZM_ADDON_DIR "${dir}")

  set(stamp "${dir}/.resources.stamp")
  set(commands "")
  set(depends "")
  foreach(res IN LISTS A_RESOURCES)
    if(NOT IS_DIRECTORY "${res}")
      message(STATUS "azm_add_addon(${target}): resource folder ${res} does not exist yet; skipped")
      continue()
    endif()
    get_filename_component(name "${res}" NAME)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS "${res}/*")
    list(APPEND depends ${files})
    list(APPEND commands
      COMMAND "${CMAKE_COMMAND}" -E rm -rf "${dir}/${name}"
      COMMAND "${CMAKE_COMMAND}" -E copy_directory "${res}" "${dir}/${name}")
  endforeach()
  add_custom_command(OUTPUT "${stamp}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${dir}"
    ${commands}
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS ${depends}
    COMMENT "Laying out the resources of ${target}"
    VERBATIM)
  add_custom_target(${target}_resources DEPENDS "${stamp}")
  add_dependencies(${target} ${target}_resources)
endfunction()

# azm_use_addon_resources(<test-target> <addon-target>)
#
# For a test that links an add-on's objects in-process (sim/InProcess.hpp):
# defines AZM_ADDON_DIR as the add-on's laid-out folder (its RFIX/ and RINT/)
# and makes the test wait for the resources to be laid out.
function(azm_use_addon_resources test addon)
  get_target_property(dir ${addon} AZM_ADDON_DIR)
  target_compile_definitions(${test} PRIVATE "AZM_ADDON_DIR=\"${dir}\"")
  add_dependencies(${test} ${addon}_resources)
endfunction()
