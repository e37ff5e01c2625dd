# One place for the warning flags of every target of the project.
function(koral_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion-null)
  if(KORAL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
