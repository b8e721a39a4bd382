#pragma once

#include <QAction>
#include <QLineEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>
#include <memory>
#include <string>

#include "faulty_file_system.h"
#include "platform/file_system.h"
#include "temp_dir.h"
#include "window/frm_main.h"

namespace sortwick::test {

// A desktop and a program folder on a fresh temporary folder, and the window over them.
struct Fixture {
    TempDir dir;
    std::unique_ptr<platform::FileSystem> real = platform::makeNativeFileSystem();
    FaultyFileSystem fs{*real};
    std::unique_ptr<window::frmMain> window;

    Fixture() {
        dir.mkdir("Desktop");
        dir.mkdir("app");
    }
    QString desktop() const { return QString::fromStdString(dir.folder()) + "Desktop/"; }
    std::string drop(const std::string& relative = "") const {
        return "Desktop/Sortwick/" + relative;
    }
    window::frmMain& load(const std::string& settings = std::string(), bool withFile = false) {
        if (withFile || !settings.empty()) {
            dir.write("app/Settings.ini", settings);
        }
        window =
            std::make_unique<window::frmMain>(fs, QString::fromStdString(dir.folder()) + "app/");
        window->Load(desktop());
        return *window;
    }
    std::string settingsText() const { return dir.read("app/Settings.ini"); }

    template <typename T>
    T* child(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    QLineEdit* field(const char* name) const { return child<QLineEdit>(name); }
    QTreeWidget* list() const { return child<QTreeWidget>("lvGroups"); }
    QStringList rows() const {
        QStringList texts;
        for (int i = 0; i < list()->topLevelItemCount(); ++i) {
            texts << list()->topLevelItem(i)->text(0) + "/" + list()->topLevelItem(i)->text(1);
        }
        return texts;
    }
    void click(const QString& key) const {
        for (QAction* action : child<QToolBar>("tbMain")->actions()) {
            if (action->data().toString() == key) {
                action->trigger();
                return;
            }
        }
        QFAIL("no such toolbar key");
    }
    void select(int row) const { list()->setCurrentItem(list()->topLevelItem(row)); }
    void ticks(int count) const {
        for (int i = 0; i < count; ++i) {
            window->onTick();
        }
    }
};

}  // namespace sortwick::test
