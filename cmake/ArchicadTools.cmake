# The platform maker's add-on build tools (GRAPHISOFT/archicad-addon-cmake-tools:
# CMakeCommon.cmake, CompileResources.py, BuildAddOn.py, the JSON resource
# converter), used as they are and never copied into this tree. They are
# brought in only by the real build, at the commit pinned here:
#
# - at configure time (AZM_ARCHICAD_SDK=ON, not AZM_KIT_SYNTAX_ONLY), by
#   FetchContent into the build folder; a checkout of the same commit in
#   Tools/ (where BuildAddOn.py expects to live) or named with
#   -DFETCHCONTENT_SOURCE_DIR_ARCHICAD_ADDON_CMAKE_TOOLS=DIR is used instead;
# - by hand or in CI, into Tools/ for BuildAddOn.py:
#     cmake -P cmake/ArchicadTools.cmake
set(AZM_ARCHICAD_TOOLS_REPOSITORY "https://github.com/GRAPHISOFT/archicad-addon-cmake-tools.git")
# The tools' main branch of 2026-07-02 ("Merge pull request #72"), the
# version whose JSON resource converter the resources were checked with.
set(AZM_ARCHICAD_TOOLS_COMMIT "7a6f8aa174ea1651f3a15c9f704be6c051a5061f")

if(CMAKE_SCRIPT_MODE_FILE)
  get_filename_component(_azm_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
  set(_azm_tools "${_azm_root}/Tools")
  find_package(Git REQUIRED)
  if(NOT EXISTS "${_azm_tools}/.git")
    execute_process(COMMAND "${GIT_EXECUTABLE}" clone --quiet --no-checkout
                            "${AZM_ARCHICAD_TOOLS_REPOSITORY}" "${_azm_tools}"
                    RESULT_VARIABLE _azm_rc)
    if(NOT _azm_rc EQUAL 0)
      message(FATAL_ERROR "could not clone ${AZM_ARCHICAD_TOOLS_REPOSITORY} into ${_azm_tools}")
    endif()
  endif()
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${_azm_tools}" checkout --quiet --detach
                          "${AZM_ARCHICAD_TOOLS_COMMIT}"
                  RESULT_VARIABLE _azm_rc)
  if(NOT _azm_rc EQUAL 0)
    message(FATAL_ERROR "could not check out ${AZM_ARCHICAD_TOOLS_COMMIT} in ${_azm_tools}")
  endif()
  message(STATUS "Tools/: archicad-addon-cmake-tools at ${AZM_ARCHICAD_TOOLS_COMMIT}")
  return()
endif()

# Sets AZM_ARCHICAD_TOOLS_DIR to the tools' folder, fetching them if need be.
function(azm_bring_archicad_tools)
  include(FetchContent)
  if(NOT FETCHCONTENT_SOURCE_DIR_ARCHICAD_ADDON_CMAKE_TOOLS AND
     EXISTS "${PROJECT_SOURCE_DIR}/Tools/CMakeCommon.cmake")
    set(FETCHCONTENT_SOURCE_DIR_ARCHICAD_ADDON_CMAKE_TOOLS "${PROJECT_SOURCE_DIR}/Tools")
  endif()
  FetchContent_Declare(archicad_addon_cmake_tools
    GIT_REPOSITORY "${AZM_ARCHICAD_TOOLS_REPOSITORY}"
    GIT_TAG "${AZM_ARCHICAD_TOOLS_COMMIT}")
  # The tools have no CMakeLists.txt: this only makes their files available.
  FetchContent_MakeAvailable(archicad_addon_cmake_tools)
  if(NOT EXISTS "${archicad_addon_cmake_tools_SOURCE_DIR}/CMakeCommon.cmake")
    message(FATAL_ERROR "${archicad_addon_cmake_tools_SOURCE_DIR} holds no CMakeCommon.cmake: "
                        "it is not archicad-addon-cmake-tools")
  endif()
  set(AZM_ARCHICAD_TOOLS_DIR "${archicad_addon_cmake_tools_SOURCE_DIR}" PARENT_SCOPE)
endfunction()
