#pragma once

struct WindowContext;
class QWidget;

// File > Import: chooses another logger's file, shows what importing it will do, and writes it into
// the open database in one transaction, or nothing. The caller has made sure a database is open and
// no session is logging.
void ImportIntoDatabase(const WindowContext& context, QWidget* parent);
