# Precompiled headers: the Qt, STL and GoogleTest headers that nearly every
# source includes. Parsing them once per target instead of once per source is
# most of what a clean build saves (CI builds twice from nothing).
option(ZV_PCH "Precompile the common headers" ON)

set(ZV_PCH_CORE
  <algorithm> <functional> <memory> <optional> <vector>
  <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList>
  <QSqlDatabase> <QSqlError> <QSqlQuery> <QSqlRecord> <QString> <QStringList> <QVariant>)
set(ZV_PCH_GUI ${ZV_PCH_CORE}
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDateEdit> <QDialog> <QHeaderView> <QKeyEvent>
  <QLabel> <QLineEdit> <QMenu> <QPainter> <QPushButton> <QTableView> <QTimer> <QToolBar>
  <QToolButton> <QTreeWidget> <QVBoxLayout> <QWidget>)

# zv_pch(target CORE|GUI [TEST])
function(zv_pch target kind)
  if(NOT ZV_PCH)
    return()
  endif()
  set(headers ${ZV_PCH_${kind}})
  if("TEST" IN_LIST ARGN)
    list(APPEND headers <gtest/gtest.h> <QTest> <QTemporaryDir>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
