// The developer's script functions: running a script file, printing to
// standard output and to the console, the wireframe switch, the scene's
// brightness, spawning and tuning particle effects, the alien's
// invisibility and invincibility.

#include "script/lua_glue_groups.h"

#include "core/Log.h"
#include "core/ToString.h"
#include "entities/Alien.h"
#include "entities/EntityManager.h"
#include "entities/EntityParticle.h"
#include "game/GlobalState.h"
#include "game/HudManager.h"
#include "graphics/Camera.h"
#include "graphics/ParticleWrap.h"
#include "graphics/Renderer.h"
#include "script/LuaCompat.h"
#include "script/ScriptArguments.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace glue {

namespace {

// Where every script of the game lies, relative to the working directory.
const char* const SCRIPT_BASE_PATH = "..\\Lua Scripts\\";

// One line on the console. The text goes in as an argument, never as the
// format: a script's percent signs are printed as they stand.
void printOnConsole(const char* text)
{
    if (console)
        CON_Out(console, "%s", text);
}

// What makeParticle prints when an effect needs a target it was not given.
const char* const NO_TARGET_MESSAGE = "FRAME NO WORKEE!!!!";
// Particles of a plain particle system made by makeParticle.
constexpr int MADE_PARTICLE_COUNT = 100;

// How makeParticle reads the first letter of its kind.
struct EffectChoice {
    int kind;            // an EntityParticle kind; -1 for none
    bool needsTarget;
    bool reportsMissing; // prints NO_TARGET_MESSAGE when the target lacks
};

EffectChoice effectForLetter(char letter)
{
    switch (letter) {
    case 'A': case 'a': return {EntityParticle::AURA_OF_BERZERK, true, true};
    case 'B': case 'b': return {EntityParticle::BEAM_UP, true, false};
    case 'S': case 's': return {EntityParticle::BLOODSPLAT, true, true};
    case 'N': case 'n': return {EntityParticle::PARTICLE_WRAP, false, false};
    case 'W': case 'w': return {EntityParticle::WEATHER, false, false};
    default: return {-1, false, true};
    }
}

const char* const WRONG_VALUES_TEXT = "ERROR: this function returned wrong \n\r\tHow-to use this function:\n\n\r";

const char* const PARTICLE_HELP_TEXT[] = {
    "ERROR: this Invalid params \n\r\tHow-to use this function:\n\n\r",
    "\t\tType list(and args assosiated with them):\n\r",
    "\t\t\tc(r)\t\t- set the init colors m/r\t\t\t\t(r,g,b,a)\n\r",
    "\t\t\tcacc(r)\t\t- set the color acceleration m/r\t\t(r,g,b,a)\n\r",
    "\t\t\tcfl(r)\t\t- set the color accelerations fluct m/r (r,g,b,a)\n\r",
    "\t\t\tp\t\t\t- the position of the emitter\t\t\t(x,y,z)\n\r",
    "\t\t\tpoff(r)\t\t- the maximum offset in each direction\t(x,y,z)\n\r",
    "\t\t\tv(r)\t\t- velocity m/r\t\t\t\t\t\t\t(x,y,z)\n\r",
    "\t\t\ta(r)\t\t- acceleration m/r\t\t\t\t\t\t(x,y,z)\n\r",
    "\t\t\tf(r)\t\t- accelerational fluctuation m/r\t\t(x,y,z)\n\r",
    "\t\t\tlifer\t\t- set the range of life\t\t\t\t\t(min/max)\n\r",
    "\t\t\temitr\t\t- the emit rate per call\t\t\t\t(min/max)\n\r",
    "\t\t\tisize\t\t- set initial size\t\t\t\t\t\t(min/max)\n\r",
    "\t\t\t(s/t)flag\t- set or toggle flag\t\t\t\t\t(FLAG, on/off(s))\n\r",
    "\t\t\tsizeacc(r)\t- set acceleration of growth\t\t\t(min/max)\n\r",
    "\t\t\tdelays\t\t- set the delays\t\t\t\t\t\t(create/update)\n\r",
    " ---format: particle(particle code, type, <arg>s )\n\r",
};

// particle takes the entity id, the code, then up to four values.
constexpr int PARTICLE_ID_POSITION = 1;
constexpr int PARTICLE_CODE_POSITION = 2;
constexpr int PARTICLE_FIRST_VALUE_POSITION = 3;
constexpr int PARTICLE_MAX_VALUES = 4;

void printParticleHelp()
{
    for (const char* line : PARTICLE_HELP_TEXT)
        printOnConsole(line);
}

// One field that a tuning code sets: a float, or an int for the lives and
// the release counts.
struct TunedField {
    float* asFloat;
    int* asInt;
};

// One half of every base and range pair of the array: column 0 the bases,
// column 1 the ranges.
template <std::size_t N>
std::vector<TunedField> pairColumn(float (&pairs)[N][2], int column)
{
    std::vector<TunedField> fields;
    for (std::size_t k = 0; k < N; ++k)
        fields.push_back({&pairs[k][column], nullptr});
    return fields;
}

template <std::size_t N>
std::vector<TunedField> floats(float (&values)[N])
{
    std::vector<TunedField> fields;
    for (float& value : values)
        fields.push_back({&value, nullptr});
    return fields;
}

// The fields of the code in the order its values fill them; empty for a
// code that names none (the flag codes included, which tuneFlags handles).
// Codes are told apart by their first letter, where needed their second,
// and for the long ones their last.
std::vector<TunedField> tunedFields(const std::string& code, ParticleParams& params)
{
    const char first = code.empty() ? '\0' : code[0];
    const char second = code.size() > 1 ? code[1] : '\0';
    const char last = code.empty() ? '\0' : code.back();
    const int column = last == 'r' ? 1 : 0;
    switch (first) {
    case 'c':
        if (second == '\0' || second == 'r')
            return pairColumn(params.colour, second == 'r' ? 1 : 0);
        if (second == 'a' && (last == 'c' || last == 'r'))
            return pairColumn(params.colourAccel, column);
        if (second == 'f' && (last == 'l' || last == 'r'))
            return pairColumn(params.colourChange, column);
        return {};
    case 'p':
        if (second == '\0')
            return floats(params.emitter);
        if (second == 'o' && (last == 'f' || last == 'r'))
            return pairColumn(params.posOffset, column);
        return {};
    case 'v':
    case 'a':
    case 'f': {
        float(&pairs)[3][2] = first == 'v' ? params.velocity : first == 'a' ? params.accel : params.accelJitter;
        if (second == '\0' || second == 'r')
            return pairColumn(pairs, second == 'r' ? 1 : 0);
        return {};
    }
    case 'l': return {{nullptr, &params.life[0]}, {nullptr, &params.life[1]}};
    case 'e': return {{nullptr, &params.emitBase}, {nullptr, &params.emitRange}};
    case 'i': return floats(params.initialSize);
    case 's':
        if (second == 'i' && (last == 'c' || last == 'r'))
            return pairColumn(params.sizeAccel, column);
        return {};
    case 'd': return {{&params.createDelay, nullptr}, {&params.updateDelay, nullptr}};
    default: return {};
    }
}

// sflag (mask, on) and tflag (mask); false for any other code. A flag
// code without the values it needs changes nothing.
bool tuneFlags(const std::string& code, const std::vector<int>& values, ParticleParams& params)
{
    const char first = code.empty() ? '\0' : code[0];
    const char second = code.size() > 1 ? code[1] : '\0';
    if (first == 's' && second == 'f') {
        if (values.size() >= 2) {
            const auto mask = static_cast<std::uint32_t>(values[0]);
            params.flags = values[1] != 0 ? params.flags | mask : params.flags & ~mask;
        }
        return true;
    }
    if (first == 't') {
        if (!values.empty())
            params.flags ^= static_cast<std::uint32_t>(values[0]);
        return true;
    }
    return false;
}

// The values of a particle call, cut to whole numbers; empty, with the
// console's complaint, when one of them is not a number within range.
std::optional<std::vector<int>> particleValues(lua_State* L)
{
    std::vector<int> values;
    const int last = std::min(argumentCount(L), PARTICLE_FIRST_VALUE_POSITION + PARTICLE_MAX_VALUES - 1);
    for (int position = PARTICLE_FIRST_VALUE_POSITION; position <= last; ++position) {
        const std::optional<int> value =
            lua_isnumber(L, position) ? wholeArgument(L, position) : std::optional<int>();
        if (!value) {
            printOnConsole(WRONG_VALUES_TEXT);
            return std::nullopt;
        }
        values.push_back(*value);
    }
    return values;
}

// The particle system of the effect entity named at position 1; null for
// anything else, whose effect (a beam-up or weather holds its systems
// inside) has no parameter set of its own.
ParticleWrap* tunableSystem(lua_State* L)
{
    Entity* entity = entityAt(L, PARTICLE_ID_POSITION, "particle");
    if (!entity)
        return nullptr;
    if (entity->getType() != &Entity::Type::PARTICLE) {
        reportWrongKind(*entity, "a particle entity", "particle");
        return nullptr;
    }
    auto* system = dynamic_cast<ParticleWrap*>(static_cast<EntityParticle*>(entity)->getEffect());
    if (!system)
        reportWrongKind(*entity, "a particle system", "particle");
    return system;
}

}  // namespace

int wf(lua_State* L)
{
    const std::optional<int> on = wholeArgument(L, -1);
    if (!on) {
        LOG_ERROR("wf: " + toString(numberArgument(L, -1)) + " is not a whole number within range\n");
        return 0;
    }
    glPolygonMode(GL_FRONT_AND_BACK, *on != 0 ? GL_LINE : GL_FILL);
    return 0;
}

int doscript(lua_State* L)
{
    // The chunk reports its own failure on standard error.
    if (const char* name = textArgument(L, -1))
        lua_dofile(L, (std::string(SCRIPT_BASE_PATH) + name).c_str());
    return 0;
}

int cout(lua_State* L)
{
    if (!isPassed(L, -1) || !lua_isstring(L, -1))
        return 0;
    std::size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    std::fwrite(text, 1, length, stdout);
    // In step with the log lines, which are flushed as they are written.
    std::fflush(stdout);
    return 0;
}

int c_print(lua_State* L)
{
    const char* text = textArgument(L, -1);
    printOnConsole(text ? text : "nil");
    return 0;
}

int c_GetScriptBasePath(lua_State* L)
{
    lua_pushstring(L, SCRIPT_BASE_PATH);
    return 1;
}

int c_RaiseAssertion(lua_State*)
{
    return 0;
}

int setgamma(lua_State* L)
{
    const float amount = floatArgument(L, -1);
    Renderer* renderer = Renderer::getInstance();
    float ambient[4];
    renderer->getAmbient(ambient);
    for (float& component : ambient)
        component += amount;
    renderer->setAmbient(ambient);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    return 0;
}

int makeParticle(lua_State* L)
{
    if (argumentCount(L) == 0)
        return pushNumber(L, 0.0);
    const char* kind = textArgument(L, 1);
    if (!kind) {
        LOG_ERROR("makeParticle: the kind is no text\n");
        return 0;
    }
    int targetId = static_cast<int>(NO_ID);
    if (isPassed(L, 2)) {
        const Entity* target = entityAt(L, 2, "makeParticle");
        if (!target)
            return 0;
        targetId = target->getID();
    }
    const EffectChoice choice = effectForLetter(kind[0]);
    EntityManager* manager = EntityManager::getInstance();
    // The caller's later calls still act on itself.
    Entity* caller = manager->getCurrentEntity();
    auto* made = static_cast<EntityParticle*>(manager->createNewEntity(Entity::Type::PARTICLE.getName()));
    manager->setCurrentEntity(caller);
    if (!made)
        return 0;
    const bool targetMissing = choice.needsTarget && targetId == static_cast<int>(NO_ID);
    if (choice.kind < 0 || targetMissing) {
        if (choice.reportsMissing)
            printOnConsole(NO_TARGET_MESSAGE);
        return 0;
    }
    made->setParticle(Camera::getInstance(), choice.kind, targetId, MADE_PARTICLE_COUNT);
    return pushNumber(L, made->getID());
}

int particle(lua_State* L)
{
    const std::optional<std::vector<int>> values = particleValues(L);
    ParticleWrap* system = values && argumentCount(L) >= PARTICLE_FIRST_VALUE_POSITION ? tunableSystem(L) : nullptr;
    const char* code = system ? textArgument(L, PARTICLE_CODE_POSITION) : nullptr;
    if (!code) {
        printParticleHelp();
        return 0;
    }
    if (tuneFlags(code, *values, system->params))
        return 0;
    const std::vector<TunedField> fields = tunedFields(code, system->params);
    for (std::size_t k = 0; k < fields.size() && k < values->size(); ++k) {
        if (fields[k].asInt)
            *fields[k].asInt = (*values)[k];
        else
            *fields[k].asFloat = float((*values)[k]);
    }
    return 0;
}

int v(lua_State*)
{
    Alien* alien = alienFor("v");
    if (!alien)
        return 0;
    alien->invisible = alien->invisible ? 0 : 1;
    printOnConsole(alien->invisible ? "Alien is invisible" : "Alien not invisible");
    return 0;
}

int i(lua_State*)
{
    HudManager* hud = HudManager::getInstance();
    hud->setInvincible(!hud->isInvincible());
    printOnConsole(hud->isInvincible() ? "Alien is invincible" : "Alien is NOT invincible");
    return 0;
}

}  // namespace glue
