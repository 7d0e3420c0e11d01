#pragma once

#include "core/utils/json_reading.h"

#include <QImage>
#include <QStringList>

namespace vantor::content {

// What a scene description asks for, reduced to the vocabulary the painter
// knows: one setting, the people (staff or customer, woman, man or child) and
// the objects.
struct SceneDescription {
    struct Person {
        QString description;
        bool female = false;
        bool child = false;
        bool staff = false;
        QString held;  // an object the description puts in the person's hands ("une femme avec un plan")
    };
    QString setting;  // station, bakery, shop, cafe, office, classroom, street, home, clinic, park, room
    std::vector<Person> people;
    QStringList
        objects;  // icon names not held by anyone: ticket, clock, bag, suitcase, phone, bread, cup, ...
};

// Reads a listening question's scene description: an object with "setting"
// (or "place"), "people" and "objects" (texts or objects with a
// "description"), or a free text. Words are matched in French and English.
SceneDescription parseScene(const Json& scene);

// Draws the scene as a clean flat illustration, without any text in it.
QImage renderScene(const SceneDescription& scene);

}  // namespace vantor::content
