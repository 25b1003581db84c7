# Project-wide compile settings applied to every target through this interface library.
add_library(motionhost_flags INTERFACE)
target_compile_options(motionhost_flags INTERFACE -Wall -Wextra -Wno-unused-parameter
  # Calculators must reproduce results to the last unit: no fused multiply-add contraction.
  -ffp-contract=off)
if(MOTIONHOST_WERROR)
  target_compile_options(motionhost_flags INTERFACE -Werror)
endif()
if(MOTIONHOST_SANITIZE)
  # float-cast-overflow is not part of "undefined" in GCC: NaN, infinities and out-of-range doubles
  # converted to integers are exactly what callers pass by mistake.
  # Test programs set MOTIONHOST_UNINSTRUMENTED: their own code is not instrumented (it is most of
  # what the build compiles), while the library and the simulators they drive are.
  set(instrumented "$<NOT:$<BOOL:$<TARGET_PROPERTY:MOTIONHOST_UNINSTRUMENTED>>>")
  target_compile_options(motionhost_flags INTERFACE
    "$<${instrumented}:-fsanitize=address,undefined,float-cast-overflow;-fno-sanitize-recover=undefined,float-cast-overflow>"
    -fno-omit-frame-pointer)
  target_link_options(motionhost_flags INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()
if(MOTIONHOST_TSAN)
  # Everything is instrumented, test programs included: a race between a test's thread and the
  # library's is seen only when both sides are. TSan does not model a standalone fence (GCC
  # warns): the card windows' fences order plain copies on the hardware, while what orders them
  # for the race detector is the acquire/release word (doorbell, status) each exchange ends with,
  # so a copy ordered by a fence alone still shows up as a race.
  target_compile_options(motionhost_flags INTERFACE -fsanitize=thread -fno-omit-frame-pointer -Wno-tsan)
  target_link_options(motionhost_flags INTERFACE -fsanitize=thread)
endif()

# The standard headers most sources include, parsed once per target (a precompiled header):
# in C++20 they cost more than most of the code that includes them.
function(motionhost_std_pch target)
  target_precompile_headers(${target} PRIVATE
    <algorithm> <array> <atomic> <bit> <cmath> <cstddef> <cstdint> <cstdio> <cstring> <functional>
    <limits> <optional> <span> <string_view> <vector>)
endfunction()
