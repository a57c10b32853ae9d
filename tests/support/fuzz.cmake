# Fuzz targets. Each builds as a plain program that runs its corpus once
# (CTest label "fuzz", in every build): the seeds written for it in
# corpus/<name> of its test folder and what fuzz runs found in found/<name>.
# With clang it also builds as a libFuzzer target, fuzz_<name>, for
# tools/fuzz.sh, which adds to found/<name>.

# The readers again, instrumented for libFuzzer's coverage, so that the
# fuzzer sees into them and not only into the target.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(BVL_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_library(bvlfuzzcommon STATIC
    ${PROJECT_SOURCE_DIR}/common/core/text/items.cpp
    ${PROJECT_SOURCE_DIR}/common/core/text/numbers.cpp
    ${PROJECT_SOURCE_DIR}/common/core/database/datablock_append.cpp
    ${PROJECT_SOURCE_DIR}/common/core/database/stock_database.cpp
    ${PROJECT_SOURCE_DIR}/common/core/database/stock_names.cpp
    ${PROJECT_SOURCE_DIR}/common/core/database/stock_reading.cpp
    ${PROJECT_SOURCE_DIR}/common/core/database/stock_writing.cpp
    ${PROJECT_SOURCE_DIR}/common/core/database/datablock_findings.cpp
    ${PROJECT_SOURCE_DIR}/common/core/database/dates.cpp
    ${PROJECT_SOURCE_DIR}/common/core/database/database_fault.cpp
    ${PROJECT_SOURCE_DIR}/common/core/host/descriptors.cpp
    ${PROJECT_SOURCE_DIR}/common/core/host/files.cpp
    ${PROJECT_SOURCE_DIR}/common/core/host/files_locks.cpp
    ${PROJECT_SOURCE_DIR}/common/core/host/files_opening.cpp
    ${PROJECT_SOURCE_DIR}/common/core/host/files_reads.cpp
    ${PROJECT_SOURCE_DIR}/common/core/host/files_replace.cpp
    ${PROJECT_SOURCE_DIR}/common/core/host/files_steps.cpp
    ${PROJECT_SOURCE_DIR}/common/core/host/files_writes.cpp
    ${PROJECT_SOURCE_DIR}/common/console/terminal/terminal_keys.cpp
    ${PROJECT_SOURCE_DIR}/common/core/text/cp437.cpp
    ${PROJECT_SOURCE_DIR}/update/transfer_file.cpp
    ${PROJECT_SOURCE_DIR}/common/console/pixels/logo_image.cpp
  )
  target_include_directories(bvlfuzzcommon PUBLIC ${BVL_CORE_INCLUDE_DIRS}
    ${BVL_CONSOLE_INCLUDE_DIRS} ${PROJECT_SOURCE_DIR}/update ${PROJECT_SOURCE_DIR}/title
    ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(bvlfuzzcommon PRIVATE PkgConfig::NCURSESW)
  target_compile_options(bvlfuzzcommon PRIVATE ${BVL_FUZZ_FLAGS})
else()
  message(STATUS "libFuzzer targets need clang (CXX=clang++); only the seed runs are built")
endif()

# bvl_fuzz_target(NAME SOURCE LIBS...): fuzz_NAME_seeds over corpus/NAME and
# found/NAME of the calling folder, linked with LIBS; and fuzz_NAME with clang.
function(bvl_fuzz_target name source)
  add_executable(fuzz_${name}_seeds ${source} ${BVL_TEST_SUPPORT_DIR}/seed_driver.cpp)
  target_include_directories(fuzz_${name}_seeds PRIVATE ${BVL_TEST_SUPPORT_DIR})
  target_link_libraries(fuzz_${name}_seeds PRIVATE ${ARGN})
  add_test(NAME fuzz_${name}_seeds
           COMMAND fuzz_${name}_seeds ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name}
                   ${CMAKE_CURRENT_SOURCE_DIR}/found/${name})
  set_tests_properties(fuzz_${name}_seeds PROPERTIES LABELS fuzz TIMEOUT ${BVL_FUZZ_SEED_TIMEOUT})
  if(TARGET bvlfuzzcommon)
    add_executable(fuzz_${name} ${source})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined
                           -fno-omit-frame-pointer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(fuzz_${name} PRIVATE bvlfuzzcommon)
  endif()
endfunction()
