# The level editor's page for the packages: the offline folder that
# scripts/build-web.sh makes (edit.html, edit.js, edit-core.js; it opens from
# disk). Looked for when the package is made: a package made before the page
# was built goes without it.
set(MUROK_EDIT_PAGE_DIR ${CMAKE_SOURCE_DIR}/build-web/edit-offline CACHE PATH
    "The level editor's offline page (build-web/edit-offline of scripts/build-web.sh)")
