# The layers of engine/ and Classes/: one line per folder, one library per
# line, with what the folder may use. The build links each library with
# exactly these and refuses an include outside them (cmake/check-layers.cmake).
#   USES   folders whose headers it may include; only folders on lines above,
#          so the layers form no cycle. In Classes/, "engine" is every engine
#          folder but those marked TESTS_ONLY.
#   OPENS  (Classes/) subsystems whose screens it opens: its sources may
#          include their screen headers (a header declaring `scene(...)`),
#          nothing else of them. Their libraries may link each other in a circle.
#   LIBS   system libraries it links.
# A new folder needs its line here and nothing else.
fennory_layer(engine/core                                                   LIBS Threads::Threads)
fennory_layer(engine/platform  USES core                                    LIBS PkgConfig::SDL2 ZLIB::ZLIB JNI::JNI ${CMAKE_DL_LIBS})
fennory_layer(engine/input     USES core)
fennory_layer(engine/notify    USES core)
fennory_layer(engine/net       USES core                                    LIBS CURL::libcurl Threads::Threads)
fennory_layer(engine/render    USES core platform                           LIBS PkgConfig::SDL2)
fennory_layer(engine/scene     USES core input platform render)
fennory_layer(engine/action    USES core scene)
fennory_layer(engine/ui        USES core input render scene)
fennory_layer(engine/stage     USES core input platform render scene        LIBS PkgConfig::SDL2)
fennory_layer(engine/testing   USES core input net notify platform scene stage ui   TESTS_ONLY)
fennory_layer(Classes/shell    USES engine                                  LIBS CURL::libcurl)
fennory_layer(Classes/account  USES engine shell)
fennory_layer(Classes/catalogue USES engine shell                           OPENS account orders)
fennory_layer(Classes/orders   USES engine shell                            OPENS home)
fennory_layer(Classes/merchant USES engine shell                            OPENS orders)
fennory_layer(Classes/home     USES engine shell                            OPENS account catalogue merchant orders)
fennory_layer(Classes/start    USES engine shell home)
