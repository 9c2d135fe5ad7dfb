// A file's name is bytes: it goes to the system as it came, and is decoded for the eye alone (a
// name that is no valid text would come back as another file's).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>

inline QString ShownPath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}
