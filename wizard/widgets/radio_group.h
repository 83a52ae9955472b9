#pragma once
// A radio group: the group box's radio buttons in a QButtonGroup whose ids are the item indexes,
// laid out down the columns first.
#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

QButtonGroup* NewRadioGroup(QGroupBox* box, const QStringList& items, int columns = 1);
// Checks the item by code (-1: none); runs no handler bound to the group.
void SetItemIndex(QButtonGroup* group, int index);
