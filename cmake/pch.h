#pragma once
#include <QString>
#include <QList>
#include <QByteArray>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>
