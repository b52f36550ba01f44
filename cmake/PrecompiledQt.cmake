# Most of a build's time went into parsing the same Qt headers again for each of some 200 small
# files. The widely used ones are precompiled once, and every target that links Qt Widgets reuses
# that header. Targets without Widgets parse as before.
set(SORVANE_PRECOMPILED_HEADERS
  <QString> <QStringList> <QByteArray> <QList> <QMap> <QObject> <QPointer> <QTimer>
  <QElapsedTimer> <QDeadlineTimer> <QEventLoop> <QFile> <QFileInfo> <QDir> <QTemporaryDir>
  <QProcess> <QUrl> <QRegularExpression> <QCoreApplication> <QApplication> <QWidget> <QWindow>
  <QScreen> <QLabel> <QPushButton> <QLineEdit> <QCheckBox> <QAction> <QMenu> <QMenuBar>
  <QStatusBar> <QMessageBox> <QVBoxLayout> <QMouseEvent> <QCloseEvent>)

# Whether target links Qt6::Widgets, directly or through the project's own libraries.
function(_sorvane_links_widgets target result)
  set(${result} FALSE PARENT_SCOPE)
  set(pending ${target})
  set(seen)
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    if(current STREQUAL "Qt6::Widgets")
      set(${result} TRUE PARENT_SCOPE)
      return()
    endif()
    get_target_property(imported ${current} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(type ${current} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${current} LINK_LIBRARIES)
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface)
      if(link AND NOT link MATCHES "NOTFOUND$" AND NOT link MATCHES "^\\$<")
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
endfunction()

function(_sorvane_targets_below directory result)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    _sorvane_targets_below(${subdirectory} below)
    list(APPEND targets ${below})
  endforeach()
  set(${result} ${targets} PARENT_SCOPE)
endfunction()

# Call once, after every target is defined.
function(sorvane_precompile_qt_headers)
  file(WRITE ${CMAKE_BINARY_DIR}/generated/precompiled.cpp "// Carries the shared precompiled header.\n")
  add_library(sorvane_precompiled OBJECT ${CMAKE_BINARY_DIR}/generated/precompiled.cpp)
  target_link_libraries(sorvane_precompiled PRIVATE Qt6::Widgets)
  target_precompile_headers(sorvane_precompiled PRIVATE ${SORVANE_PRECOMPILED_HEADERS})
  _sorvane_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$"
       OR target STREQUAL "sorvane_precompiled")
      continue()
    endif()
    _sorvane_links_widgets(${target} widgets)
    if(widgets)
      target_precompile_headers(${target} REUSE_FROM sorvane_precompiled)
      # A header the compiler cannot use is parsed silently; say so, so that it is noticed.
      target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Winvalid-pch>)
    endif()
  endforeach()
endfunction()
