#pragma once
// Texts cross between the system (UTF-8 std::string) and Qt only here.
#include <QFile>
#include <QString>
#include <string>

inline QString ToQt(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
inline std::string FromQt(const QString& text) { return text.toUtf8().toStdString(); }
inline QString FileNameToQt(const std::string& name) { return QFile::decodeName(QByteArray::fromStdString(name)); }
inline std::string FileNameFromQt(const QString& name) { return QFile::encodeName(name).toStdString(); }
