#pragma once

#include <QString>

// The version of the database engine the program runs on, as the information window shows it.
QString StoreEngineVersion();
