# Copies Data/ beside the executables so that a build tree runs like an
# installed program. Copied, not linked: the programs write setting.txt.
file(GLOB_RECURSE DMRCPS_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Data/*)
set(DMRCPS_DATA_OUTPUTS)
foreach(src ${DMRCPS_DATA_FILES})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/Data ${src})
  set(dst ${CMAKE_BINARY_DIR}/bin/Data/${rel})
  add_custom_command(OUTPUT ${dst}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${dst}
    DEPENDS ${src} COMMENT "Copying Data/${rel}" VERBATIM)
  list(APPEND DMRCPS_DATA_OUTPUTS ${dst})
endforeach()
add_custom_target(dmrcps_data ALL DEPENDS ${DMRCPS_DATA_OUTPUTS})
