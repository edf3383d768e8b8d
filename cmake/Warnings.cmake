# Applied per target so that third-party code never inherits our -Werror.
function(qmtr_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
    -Wconversion -Wno-sign-conversion -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual)
  # -Wnull-dereference is left out: with optimisation GCC 12 reports false
  # positives inside libstdc++ stream iterators.
  if(QMTR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
