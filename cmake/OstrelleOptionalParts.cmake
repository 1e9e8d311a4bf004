# Optional parts left out for want of a package are listed once, in one status line at the end of
# configure, with the Debian packages that would turn them on.

# ostrelle_optional_part_off(Part Package...): Part is not built; Package... would turn it on.
function(ostrelle_optional_part_off Part)
  list(JOIN ARGN ", " Packages)
  set_property(GLOBAL APPEND PROPERTY OSTRELLE_OPTIONAL_PARTS_OFF "${Part} (needs ${Packages})")
endfunction()

function(ostrelle_report_optional_parts)
  get_property(PartsOff GLOBAL PROPERTY OSTRELLE_OPTIONAL_PARTS_OFF)
  if(PartsOff)
    list(JOIN PartsOff "; " Parts)
    message(STATUS "Optional parts off: ${Parts}. Tools/install-dependencies installs what they need.")
  endif()
endfunction()
