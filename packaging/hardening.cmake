# The hardening a Debian package build gets from dpkg-buildflags (hardening=+all): fortified
# libc calls, a stack protector, stack clash and control-flow protection, format checks, and a
# relocation table that is bound at start and then read-only.
option(MD2D_HARDEN "Build with the hardening flags of a Debian package" ON)
# The sanitizers bring their own checks, and fortified calls would hide accesses from them.
if(MD2D_HARDEN AND NOT (MD2D_SANITIZE OR MD2D_FUZZ))
  add_compile_options(-fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i.86")
    add_compile_options(-fcf-protection)
  endif()
  # Fortifying works only with the optimiser on; a Debug build would just warn.
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
