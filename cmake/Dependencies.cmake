# Every third-party library is found here; only src/platform links them.
find_package(PkgConfig REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport)
find_package(JPEG REQUIRED)
find_package(GIF REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Iconv)
# fontconfig comes with the toolkit; the page tools give it a configuration of
# their own (platform/graphics/FontConfiguration.h) over the machine's caches.
find_package(Fontconfig REQUIRED)
pkg_get_variable(NV_FONTCONFIG_CACHE_DIR fontconfig cachedir)
if(NOT NV_FONTCONFIG_CACHE_DIR)
  set(NV_FONTCONFIG_CACHE_DIR /var/cache/fontconfig)
endif()
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(AVFORMAT REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswresample)
find_package(fmt REQUIRED)
# chmlib has no pkg-config file: its header and library by name.
find_path(CHM_INCLUDE_DIR chm_lib.h REQUIRED)
find_library(CHM_LIBRARY chm REQUIRED)
add_library(chm::chm UNKNOWN IMPORTED)
set_target_properties(chm::chm PROPERTIES IMPORTED_LOCATION ${CHM_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${CHM_INCLUDE_DIR})
