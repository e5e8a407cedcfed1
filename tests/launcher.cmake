# The installed command's game folder (tools/launcher), tested in murok-tests.
target_sources(murok-tests PRIVATE ${CMAKE_SOURCE_DIR}/tools/launcher/user_folder.cpp)
