# The data folder the game runs from, made from content/ by our own tools:
#   data/config/*.xml      configuration, converted from UTF-8 to GBK
#   data/levelsBreak/*.xml the breakout mode's level files, converted likewise
#   data/config/loading.jpg
#   data/AdUpload.jpg, ADBuy.jpg, AdCommon.swf, kk/logo.jpg, AD/ADConfig.xml
#                          the advertisements shown when the portal names none
#   data/Quorvel.bin       images, fonts and sounds under "res\" and "menu\",
#                          and the text entries STR_help and STR_ok
# Everything the archive holds is first written into a staging folder; each
# generator leaves a manifest of what it wrote there, and the packer stores
# exactly those files.

set(QUORVEL_DATA_DIR ${CMAKE_BINARY_DIR}/data)
set(QUORVEL_STAGE_DIR ${CMAKE_BINARY_DIR}/content-stage)
set(CONTENT_TOOLS ${CMAKE_CURRENT_LIST_DIR}/tools)

add_library(quorvel_art STATIC
  ${CONTENT_TOOLS}/art/canvas.cpp
  ${CONTENT_TOOLS}/art/text_render.cpp
  ${CONTENT_TOOLS}/art/manifest.cpp)
target_include_directories(quorvel_art PUBLIC ${CONTENT_TOOLS})
target_link_libraries(quorvel_art PUBLIC PkgConfig::PNG PkgConfig::FREETYPE JPEG::JPEG)

add_executable(quorvel_make_fonts ${CONTENT_TOOLS}/fonts/make_fonts.cpp)
target_link_libraries(quorvel_make_fonts PRIVATE quorvel_art Threads::Threads)

file(GLOB IMAGE_TOOL_SOURCES CONFIGURE_DEPENDS ${CONTENT_TOOLS}/images/*.cpp)
add_executable(quorvel_make_images ${IMAGE_TOOL_SOURCES})
target_link_libraries(quorvel_make_images PRIVATE quorvel_art PkgConfig::ZLIB Threads::Threads)
# The map pictures draw their route through the menus' own node table.
target_include_directories(quorvel_make_images PRIVATE ${CMAKE_SOURCE_DIR})

# vorbisenc's own package does not bring the codec and container libraries.
pkg_check_modules(CONTENT_VORBIS REQUIRED IMPORTED_TARGET vorbis ogg)
file(GLOB SOUND_TOOL_SOURCES CONFIGURE_DEPENDS ${CONTENT_TOOLS}/sounds/*.cpp)
add_executable(quorvel_make_sounds ${SOUND_TOOL_SOURCES})
target_link_libraries(quorvel_make_sounds PRIVATE quorvel_art PkgConfig::VORBISENC
                      PkgConfig::CONTENT_VORBIS)

add_executable(quorvel_content_text ${CONTENT_TOOLS}/text/content_text.cpp)

# Fonts.
add_custom_command(
  OUTPUT ${QUORVEL_STAGE_DIR}/fonts.manifest
  COMMAND quorvel_make_fonts ${QUORVEL_STAGE_DIR}
  DEPENDS quorvel_make_fonts
  COMMENT "Rendering the bitmap fonts")

# Pictures (captions come from a UTF-8 text file under content/).
file(GLOB_RECURSE CONTENT_TEXT_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/text/*)
set(QUORVEL_LOOSE_PICTURES
  ${QUORVEL_DATA_DIR}/config/loading.jpg
  ${QUORVEL_DATA_DIR}/AdUpload.jpg
  ${QUORVEL_DATA_DIR}/ADBuy.jpg
  ${QUORVEL_DATA_DIR}/AdCommon.swf
  ${QUORVEL_DATA_DIR}/kk/logo.jpg
  ${QUORVEL_DATA_DIR}/AD/ADConfig.xml)
add_custom_command(
  OUTPUT ${QUORVEL_STAGE_DIR}/images.manifest ${QUORVEL_LOOSE_PICTURES}
  COMMAND quorvel_make_images ${CMAKE_CURRENT_LIST_DIR} ${QUORVEL_STAGE_DIR} ${QUORVEL_DATA_DIR}
  DEPENDS quorvel_make_images ${CONTENT_TEXT_SOURCES}
  COMMENT "Drawing the pictures")

# Sounds and music.
add_custom_command(
  OUTPUT ${QUORVEL_STAGE_DIR}/sounds.manifest
  COMMAND quorvel_make_sounds ${QUORVEL_STAGE_DIR}
  DEPENDS quorvel_make_sounds
  COMMENT "Synthesising the sounds and music")

# Configuration files, converted to GBK one by one into the data folder.
set(QUORVEL_CONFIG_OUTPUTS)
foreach(folder config)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${folder}/*.xml)
  foreach(src ${sources})
    get_filename_component(name ${src} NAME)
    set(out ${QUORVEL_DATA_DIR}/${folder}/${name})
    add_custom_command(
      OUTPUT ${out}
      COMMAND quorvel_content_text gbk ${src} ${out}
      DEPENDS quorvel_content_text ${src}
      COMMENT "Converting ${folder}/${name} to GBK")
    list(APPEND QUORVEL_CONFIG_OUTPUTS ${out})
  endforeach()
endforeach()

# The levels of both modes: the hand-written teaching pages and the designed
# levels (UTF-8 in a staging folder, then GBK like the other configuration).
add_executable(quorvel_design_levels ${CONTENT_TOOLS}/levels/design_levels.cpp)
set(QUORVEL_LEVEL_STAGE ${CMAKE_BINARY_DIR}/content-levels)
set(QUORVEL_LEVEL_FILES config/levels_cn.xml config/levelsBreakout_cn.xml)
foreach(n 01 02 03 04 05 06 07 08 09 10)
  list(APPEND QUORVEL_LEVEL_FILES levelsBreak/break${n}.xml)
endforeach()
set(level_commands)
set(level_outputs)
foreach(file ${QUORVEL_LEVEL_FILES})
  list(APPEND level_commands COMMAND quorvel_content_text gbk ${QUORVEL_LEVEL_STAGE}/${file}
       ${QUORVEL_DATA_DIR}/${file})
  list(APPEND level_outputs ${QUORVEL_DATA_DIR}/${file})
endforeach()
file(GLOB LEVEL_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/levels/*)
add_custom_command(
  OUTPUT ${level_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUORVEL_LEVEL_STAGE}
          ${QUORVEL_DATA_DIR}/config ${QUORVEL_DATA_DIR}/levelsBreak
  COMMAND quorvel_design_levels ${CMAKE_CURRENT_LIST_DIR} ${QUORVEL_LEVEL_STAGE}
  ${level_commands}
  DEPENDS quorvel_design_levels quorvel_content_text ${LEVEL_SOURCES}
  COMMENT "Designing the levels of both modes")
list(APPEND QUORVEL_CONFIG_OUTPUTS ${level_outputs})

# The archive's text entries, GBK with a terminating zero.
add_custom_command(
  OUTPUT ${QUORVEL_STAGE_DIR}/strings.manifest
  COMMAND quorvel_content_text strings ${CMAKE_CURRENT_LIST_DIR}/text/strings.txt
          ${QUORVEL_STAGE_DIR}
  DEPENDS quorvel_content_text ${CMAKE_CURRENT_LIST_DIR}/text/strings.txt
  COMMENT "Writing the archive's text entries")

set(QUORVEL_MANIFESTS
  ${QUORVEL_STAGE_DIR}/fonts.manifest
  ${QUORVEL_STAGE_DIR}/images.manifest
  ${QUORVEL_STAGE_DIR}/sounds.manifest
  ${QUORVEL_STAGE_DIR}/strings.manifest)
add_custom_command(
  OUTPUT ${QUORVEL_DATA_DIR}/Quorvel.bin
  COMMAND quorvel_content_text join ${QUORVEL_STAGE_DIR}/archive.list ${QUORVEL_MANIFESTS}
  COMMAND quorvel_pack ${QUORVEL_DATA_DIR}/Quorvel.bin ${QUORVEL_STAGE_DIR}
          ${QUORVEL_STAGE_DIR}/archive.list
  DEPENDS quorvel_pack quorvel_content_text ${QUORVEL_MANIFESTS}
  COMMENT "Packing Quorvel.bin")

add_custom_target(quorvel_data ALL
  DEPENDS ${QUORVEL_DATA_DIR}/Quorvel.bin ${QUORVEL_LOOSE_PICTURES}
          ${QUORVEL_CONFIG_OUTPUTS})
