# Options every target of the add-on itself carries (what would ship): C++17,
# warnings as errors in every build, as the platform maker's template builds
# the add-on (its tools' CMakeCommon.cmake), no fused multiply-adds so that the
# geodesy gives the same doubles on every machine, and hidden symbols so that
# the module exports only what the host looks up. Of the template's
# suppressions only what the kit's headers need where they are not system
# headers (MSVC's C4499) applies: elsewhere the kit's folders are included as
# system headers, and the add-on's own code is held to all the warnings.
add_library(azm_addon_options INTERFACE)
target_compile_features(azm_addon_options INTERFACE cxx_std_17)
if(MSVC)
  # The sources and their Czech literals are UTF-8.
  target_compile_options(azm_addon_options INTERFACE /W4 /WX /wd4499 /utf-8)
else()
  target_compile_options(azm_addon_options INTERFACE
    -Wall -Wextra -Werror -ffp-contract=off -fvisibility=hidden -fvisibility-inlines-hidden)
endif()
target_include_directories(azm_addon_options INTERFACE "${PROJECT_SOURCE_DIR}")

# Options of the stand-in, tools and tests (they may use C++20).
add_library(azm_dev_options INTERFACE)
target_compile_features(azm_dev_options INTERFACE cxx_std_20)
target_compile_options(azm_dev_options INTERFACE -Wall -Wextra)
target_include_directories(azm_dev_options INTERFACE "${PROJECT_SOURCE_DIR}")

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

configure_file("${PROJECT_SOURCE_DIR}/cmake/AzimoraVersion.hpp.in"
               "${PROJECT_BINARY_DIR}/generated/AzimoraVersion.hpp" @ONLY)
target_include_directories(azm_addon_options INTERFACE "${PROJECT_BINARY_DIR}/generated")
target_include_directories(azm_dev_options INTERFACE "${PROJECT_BINARY_DIR}/generated")

if(AZM_BUILD_TESTS AND NOT AZM_ARCHICAD_SDK)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# The real build (AZM_ARCHICAD_SDK): the kit's headers take the place of the
# stand-in's. The two targets the add-on's parts link for the host's API and
# its dialog framework get the kit's include folders, and AZM_ARCHICAD_SDK
# makes kit/Kit.hpp include the kit's headers instead of standin/.
if(AZM_ARCHICAD_SDK)
  # The kit's folder, or its Support/ folder as the platform maker's tools
  # name it (BuildAddOn.py passes that); from the environment by default, as
  # in the platform maker's template.
  set(AC_API_DEVKIT_DIR "$ENV{AC_API_DEVKIT_DIR}" CACHE PATH
      "The Archicad 27 API Development Kit: the folder that holds Support/Inc/ACAPinc.h")
  if(AC_API_DEVKIT_DIR STREQUAL "")
    message(FATAL_ERROR
      "AZM_ARCHICAD_SDK=ON builds the add-on against the Archicad 27 API Development Kit, "
      "but AC_API_DEVKIT_DIR is not set. Configure with "
      "-DAZM_ARCHICAD_SDK=ON -DAC_API_DEVKIT_DIR=/path/to/the/kit "
      "(the folder that holds Support/Inc/ACAPinc.h); see docs/real-build.md.")
  endif()
  if(EXISTS "${AC_API_DEVKIT_DIR}/Support/Inc/ACAPinc.h")
    set(AZM_KIT_SUPPORT_DIR "${AC_API_DEVKIT_DIR}/Support")
  elseif(EXISTS "${AC_API_DEVKIT_DIR}/Inc/ACAPinc.h")
    set(AZM_KIT_SUPPORT_DIR "${AC_API_DEVKIT_DIR}")
  else()
    message(FATAL_ERROR
      "AC_API_DEVKIT_DIR='${AC_API_DEVKIT_DIR}' holds no Support/Inc/ACAPinc.h: "
      "it must name the Archicad 27 API Development Kit's folder; see docs/real-build.md.")
  endif()
  get_filename_component(AZM_KIT_SUPPORT_DIR "${AZM_KIT_SUPPORT_DIR}" ABSOLUTE)
  file(GLOB _azm_kit_modules LIST_DIRECTORIES true "${AZM_KIT_SUPPORT_DIR}/Modules/*")
  set(_azm_kit_includes "${AZM_KIT_SUPPORT_DIR}/Inc")
  foreach(dir IN LISTS _azm_kit_modules)
    if(IS_DIRECTORY "${dir}")
      list(APPEND _azm_kit_includes "${dir}")
    endif()
  endforeach()

  add_library(azm_platform_api INTERFACE)
  target_compile_definitions(azm_platform_api INTERFACE AZM_ARCHICAD_SDK)
  target_include_directories(azm_platform_api SYSTEM INTERFACE ${_azm_kit_includes})
  # The dialog framework's headers are the kit's too.
  add_library(azm_dg INTERFACE)
  target_link_libraries(azm_dg INTERFACE azm_platform_api)
endif()

# Adds every folder of the current source folder that has a CMakeLists.txt of
# its own, in name order: a new part needs no line in its parent. A macro, so
# that the folders are added in the caller's scope.
macro(azm_add_child_directories)
  file(GLOB _azm_children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT _azm_children)
  foreach(_azm_child IN LISTS _azm_children)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${_azm_child}/CMakeLists.txt")
      add_subdirectory(${_azm_child})
    endif()
  endforeach()
endmacro()
