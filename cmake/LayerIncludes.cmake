# Each layer library sees only its own folder under its include root (a folder of
# links in the build tree); it reaches lower layers through the libraries it links.
# A header of a layer it does not link is then not found, so a wrong include fails
# the build instead of quietly tying the layers together.
function(keystrel_layer_root target)
  set(root ${CMAKE_BINARY_DIR}/layer-roots/${target})
  foreach(folder IN LISTS ARGN)
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${root}/${folder})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
