"""The characters' visible feedback, wired into the templates that make_levels.py writes.

Every effect is a component on an object the template already has (an effect adds no object,
so the game's state and its hash stay as they were) and is started by the effect hooks of the
states: a frightened citizen's "!" and burst, its leap's trail, a shake when several are
frightened at once, a hunter's radar warning, a trap's landing ring, its edge marker and puff.
"""


def call(ref, method):
    return {"target": {"ref": ref}, "method": method}


def hook(component, name, *calls):
    component.setdefault(name, []).extend(calls)


def component(obj, type_name, ident=None):
    for c in obj["components"]:
        if c["type"] == type_name and (ident is None or c.get("id") == ident):
            return c
    raise KeyError(f"{obj['name']} has no {type_name}")


def child(obj, *names):
    for name in names:
        obj = next(c for c in obj["children"] if c["name"] == name)
    return obj


# A frightened character: a "!" over its head (on the screen's edge when it is out of view), a
# burst of sparks, a light shake when a second one is frightened within a quarter second, and a
# trail behind its hips as it leaps out.
SCARE_FX = [
    {"type": "ScreenMarker", "id": "fxScareMark", "text": "!", "color": [1, 0.86, 0.15, 1],
     "size": 0.12, "offset": [0, 2.3, 0], "duration": 1.8},
    {"type": "ParticleEmitter", "id": "fxScareBurst", "offset": [0, 2.0, 0], "burst": 28, "speed": 2.8,
     "spread": 1.0, "lifetime": 0.6, "lifetimeJitter": 0.4, "drag": 2.5, "gravity": [0, -2, 0],
     "startSize": 0.18, "endSize": 0.05, "startColor": [1, 0.93, 0.4, 1], "endColor": [1, 0.45, 0.1, 0]},
    {"type": "FxShake", "id": "fxScareShake", "amplitude": 0.1, "duration": 0.35, "group": "scare",
     "minHits": 2, "window": 0.25},
]
SCARE_CALLS = [call("fxScareMark", "Show"), call("fxScareBurst", "Play"), call("fxScareShake", "Play")]
LEAP_TRAIL = {"type": "ParticleEmitter", "id": "fxLeapTrail", "rate": 70, "duration": 1.3, "lifetime": 0.6,
              "speed": 0.3, "spread": 1.0, "radius": 0.15, "startSize": 0.24, "endSize": 0.05,
              "startColor": [0.85, 0.95, 1, 0.85], "endColor": [0.6, 0.8, 1, 0]}

# A hunter with the ghost on its radar: a red warning over its head until it gives up.
RADAR_MARK = {"type": "ScreenMarker", "id": "fxRadarMark", "text": "!", "color": [1, 1, 1, 1],
              "background": [0.85, 0.1, 0.1, 1], "size": 0.06, "offset": [0, 2.5, 0]}
# Its trap: an orange ring where it will land (under the ghost during the wind-up, on the target
# in flight), an edge marker while a thrown trap is out of view, a puff of dust as it arms.
LANDING_FX = [
    {"type": "FloorMark", "id": "fxLandingRing", "radius": 0.8, "width": 0.1, "color": [1, 0.45, 0.05, 1],
     "fill": 0.3},
    {"type": "FxLandingMark", "id": "fxLanding", "trap": {"ref": "trapComponent"},
     "mark": {"ref": "fxLandingRing"}},
]
TRAP_FX = [
    {"type": "ScreenMarker", "id": "fxTrapMark", "text": "!", "color": [1, 1, 1, 1],
     "background": [1, 0.5, 0.05, 1], "size": 0.06, "offset": [0, 0, 0], "overhead": False,
     "duration": 2.0},
    {"type": "ParticleEmitter", "id": "fxTrapPuff", "burst": 24, "speed": 2.0, "spread": 0.8,
     "direction": [0, 0.2, 0], "lifetime": 0.7, "lifetimeJitter": 0.4, "drag": 3, "startSize": 0.3,
     "endSize": 0.6, "startColor": [0.75, 0.7, 0.62, 0.7], "endColor": [0.75, 0.7, 0.62, 0]},
]


# Where the townsfolk are as a level starts: for its first seconds each one out of view has a pale
# badge on the screen's edge pointing at it (none over those in view), so a player whose view opens on
# an empty room knows which way to drift.
START_FX = [
    {"type": "ScreenMarker", "id": "fxStartMark", "text": "\u2022", "color": [1, 0.93, 0.7, 1],
     "background": [0.1, 0.1, 0.16, 0.7], "size": 0.05, "offset": [0, 1.2, 0], "overhead": False,
     "duration": 4},
    {"type": "GlobalEventReaction", "eventType": "LevelStart", "OnEvent": [call("fxStartMark", "Show")]},
]


def frightened(template, panic, start_hook):
    template["components"].extend(dict(c) for c in START_FX + SCARE_FX)
    hook(panic, start_hook, *SCARE_CALLS)
    hips = child(template, "Model", "Hips")
    hips["components"].append(dict(LEAP_TRAIL))
    hook(panic, "OnJump", call("fxLeapTrail", "Play"))


def trap_fx(template):
    template["components"].extend(dict(c) for c in LANDING_FX)
    trap = child(template, "Trap")
    trap["components"].extend(dict(c) for c in TRAP_FX)
    hook(component(trap, "HunterTrap"), "ActivateFX", call("fxTrapPuff", "Play"))


def citizen(template):
    frightened(template, component(template, "PanicCitizenState"), "OnStartStateFx")


def visitor(template):
    frightened(template, component(template, "AiStatePanic"), "OnStateEnterFx")


def hunter(template):
    template["components"].append(dict(RADAR_MARK))
    hook(component(template, "ScanedHuntState"), "OnStartStateFx", call("fxRadarMark", "Show"))
    hook(component(template, "PatrolHunterState"), "OnStartStateFx", call("fxRadarMark", "Hide"))
    trap_fx(template)
    attack = component(template, "AttackHunterState")
    hook(attack, "OnStartStateFx", call("fxRadarMark", "Show"))
    hook(attack, "OnDropStartFx", call("fxLanding", "Track"))
    hook(attack, "OnAttackFx", call("fxTrapMark", "Show"))
    hook(attack, "OnEndStateFx", call("fxLanding", "Hide"))
    hook(component(template, "EndGameHunterState"), "OnStartStateFx", call("fxRadarMark", "Hide"))


def watchman(template):
    template["components"].append(dict(RADAR_MARK))
    # The chase and the rest fire no hook of their own: the warning goes up as he leaves his route
    # (for the chase) and comes down when he walks it again or the level ends.
    for state, when, method in (("route", "OnStateExitFx", "Show"), ("attack", "OnStateEnterFx", "Show"),
                                ("route", "OnStateEnterFx", "Hide")):
        hook(by_id(template, state), when, call("fxRadarMark", method))
    for reaction in (c for c in template["components"] if c["type"] == "GlobalEventReaction"):
        hook(reaction, "OnEvent", call("fxRadarMark", "Hide"))
    trap_fx(template)
    weapon = component(template, "TrapWeapon")
    hook(weapon, "OnAttackStartFx", call("fxLanding", "Track"))
    hook(weapon, "OnFireEndFx", call("fxTrapMark", "Show"))


def by_id(template, ident):
    return next(c for c in template["components"] if c.get("id") == ident)


def wire(templates):
    citizen(templates["Citizen"])
    hunter(templates["Hunter"])
    watchman(templates["Watchman"])
    visitor(templates["Visitor"])
    return templates
