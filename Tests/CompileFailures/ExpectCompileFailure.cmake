# cmake -DCOMPILER=... -DINCLUDES=dir|dir... -DSOURCE=... -DCASE=... -DSENTENCE=... -P ExpectCompileFailure.cmake
# Compiles SOURCE with CASE defined and succeeds only when the compile fails with SENTENCE in its output.
string(REPLACE "|" ";" IncludeDirectories "${INCLUDES}")
list(TRANSFORM IncludeDirectories PREPEND "-I")
execute_process(
  COMMAND "${COMPILER}" -std=c++20 -fsyntax-only ${IncludeDirectories} -D${CASE} "${SOURCE}"
  RESULT_VARIABLE Result OUTPUT_VARIABLE Output ERROR_VARIABLE Output)
if(Result EQUAL 0)
  message(FATAL_ERROR "${CASE} compiled; it must fail with: ${SENTENCE}")
endif()
string(FIND "${Output}" "${SENTENCE}" Position)
if(Position EQUAL -1)
  message(FATAL_ERROR "${CASE} failed to compile without saying: ${SENTENCE}\n${Output}")
endif()
