# The bundle build (AZM_ARCHICAD_SDK=ON without AZM_KIT_SYNTAX_ONLY): the
# add-on made as the platform maker's template makes one, by the functions
# of its tools' CMakeCommon.cmake. docs/real-build.md has the one command;
# nothing of this runs on the machines the project is developed on.
include("${CMAKE_CURRENT_LIST_DIR}/ArchicadTools.cmake")

# Before the parts are added: the tools' compiler definitions and settings
# (-DACExtension and -Dmacintosh=1 or the Windows ones, x86_64 and arm64 on
# macOS, the Windows runtime) hold for every target of the add-on, and
# config.json is read as the tools read it. A macro, so that what the
# tools set lands in the root's scope.
macro(azm_archicad_prepare)
  azm_bring_archicad_tools()
  include("${AZM_ARCHICAD_TOOLS_DIR}/CMakeCommon.cmake")
  set(AC_VERSION 27 CACHE STRING "The Archicad version the add-on is built for")
  if(NOT AC_VERSION STREQUAL "27")
    message(FATAL_ERROR "Azimora is written against the Archicad 27 API; AC_VERSION=${AC_VERSION}")
  endif()
  SetGlobalCompilerDefinitions(${AC_VERSION})
  ReadConfigJson()
  set(AC_ADDON_LANGUAGE "${addOnDefaultLanguage}" CACHE STRING "The add-on's language code")
  set(AC_ADDON_FOR_DISTRIBUTION OFF CACHE BOOL "Mark the build as one for distribution")
endmacro()

# After the parts are added: the add-on target itself. GenerateAddOnProject
# compiles Src/ (its sources folder) and the resources of RFIX/ and RINT/
# (its resources folder is the root) into <addOnName>.bundle on macOS and
# <addOnName>.apx on Windows, with the kit's libraries, C++17 for
# Archicad 27 and the tools' warnings. The other parts are linked into it.
# Called from the root CMakeLists.txt, whose folder the tools take the two
# folders relative to.
function(azm_archicad_addon target)
  GenerateAddOnProject(${target} ${AC_VERSION} "${AZM_KIT_SUPPORT_DIR}" Src . ${AC_ADDON_LANGUAGE}
                       ${addOnDefaultLanguage} "")
  # Src/ is compiled by the add-on target; its object library only serves
  # the syntax check.
  set_target_properties(azm_glue PROPERTIES EXCLUDE_FROM_ALL TRUE)
  # The tools link the target with the plain signature, so this does too.
  target_link_libraries(${target} azm_addon_options azm_platform_api azm_update azm_palette
                        azm_north azm_geodesy)
  # The kit's allocators in every unit of the add-on, as the tools' header
  # gives them to the units of the add-on target.
  foreach(part azm_update azm_palette azm_north azm_geodesy)
    target_link_libraries(${part} PRIVATE azm_platform_api)
    target_precompile_headers(${part} PRIVATE "${AZM_ARCHICAD_TOOLS_DIR}/AddOn.hpp")
  endforeach()
endfunction()
