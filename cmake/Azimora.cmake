# Options every target of the add-on itself carries (what would ship): C++17,
# warnings, no fused multiply-adds so that the geodesy gives the same doubles
# on every machine, and hidden symbols so that the module exports only what the
# host looks up.
add_library(azm_addon_options INTERFACE)
target_compile_features(azm_addon_options INTERFACE cxx_std_17)
target_compile_options(azm_addon_options INTERFACE
  -Wall -Wextra -ffp-contract=off -fvisibility=hidden -fvisibility-inlines-hidden)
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

if(AZM_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
