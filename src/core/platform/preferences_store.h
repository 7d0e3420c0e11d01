#pragma once

#include <QSettings>
#include <memory>

namespace vantor {

// The key-value store of the learner's preferences: an INI file at the
// per-user configuration location (where QSettings::IniFormat puts it, and
// readable by it). Obtained afresh by each caller; every QSettings on the same
// file sees the others' writes after sync().
std::unique_ptr<QSettings> openPreferencesStore();

}  // namespace vantor
