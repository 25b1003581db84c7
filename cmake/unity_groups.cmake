# motionhost_unity_groups(<prefix> <batch size> <base folder> <source>...): spreads each folder's
# sources evenly over as few unity batches as the size allows (the batch key names the folder
# below <base folder>, after <prefix>). The library and the simulators batch their sources this way.
function(motionhost_unity_groups prefix batch_size base)
  foreach(pass count group)
    foreach(source ${ARGN})
      get_filename_component(folder ${source} DIRECTORY)
      file(RELATIVE_PATH folder ${base} ${folder})
      string(MAKE_C_IDENTIFIER "${prefix}_${folder}" key)
      math(EXPR ${pass}_${key} "0${${pass}_${key}} + 1")
      if(pass STREQUAL "group")
        math(EXPR batches "(${count_${key}} + ${batch_size} - 1) / ${batch_size}")
        math(EXPR size "(${count_${key}} + ${batches} - 1) / ${batches}")
        math(EXPR batch "(${group_${key}} - 1) / ${size}")
        set_source_files_properties(${source} DIRECTORY ${base} PROPERTIES UNITY_GROUP ${key}_${batch})
      endif()
    endforeach()
  endforeach()
endfunction()
