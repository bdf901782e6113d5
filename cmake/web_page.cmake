# Puts the web page beside the built game (run by the build after spelldash.js is linked):
#   cmake -DWEB_SOURCE=app/web -DWEB_OUTPUT=build/web -P cmake/web_page.cmake
# The service worker's cache is named after a hash of everything it caches, so that a new build
# replaces the cached one on the next visit; files.json lists the sizes for the loading bar.
set(shipped spelldash.js spelldash.wasm spelldash.data)
set(page index.html manifest.webmanifest icon-192.png icon-512.png)
foreach(f ${page})
    configure_file(${WEB_SOURCE}/${f} ${WEB_OUTPUT}/${f} COPYONLY)
endforeach()
set(hashes "")
set(sizes "")
foreach(f ${shipped} ${page})
    file(SHA256 ${WEB_OUTPUT}/${f} h)
    string(APPEND hashes "${h}")
    file(SIZE ${WEB_OUTPUT}/${f} size)
    if(sizes)
        string(APPEND sizes ",")
    endif()
    string(APPEND sizes "\"${f}\":${size}")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 BUILD_VERSION)
configure_file(${WEB_SOURCE}/sw.js ${WEB_OUTPUT}/sw.js @ONLY)
file(WRITE ${WEB_OUTPUT}/files.json "{\"version\":\"${BUILD_VERSION}\",\"sizes\":{${sizes}}}\n")
