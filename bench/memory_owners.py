#!/usr/bin/env python3
"""Who holds the heap at a run's peak: reads the folded stacks heaptrack_print writes with what each
held at the heap's peak (`heaptrack_print -f RUN.zst -F OUT --flamegraph-cost-type peak`) and adds
each stack's bytes to the owner named by the innermost frame that a rule below knows. Prints one JSON
object, owner to bytes.
   memory_owners.py FOLDED"""
import json, re, sys

# The first rule, in this order, whose pattern is found in any of a stack's frames names the owner, so
# a texture upload made while drawing counts as the upload, not as the draw (the order of inlined
# frames within one real frame is not to be trusted). Names of inlined functions show only with debug
# information (bench/run builds with it).
RULES = [
    ("the vocabulary's lookup set", r"game::WordSet::|^WordSet "),
    ("the vocabulary's words", r"ReadLines|game::LoadVocabulary|\(vocabulary\.cpp\)"),
    ("the render device's set-up: the driver's shader compiler and first program (the bare window's too)",
     r"engine::CreateGlDevice|^CreateGlDevice |GlDevice::Init\(|^Init \(gl_device"),
    ("textures, GPU side (uploads)", r"GlDevice::Bind\(|^Bind \(gl_device|UploadWithMipmaps|UploadLevel"),
    ("shader programs (driver)", r"GlDevice::Build\(|^Build \(gl_device|^Compile \(gl_device|Compile\(unsigned int"),
    ("meshes, GPU side", r"GlDevice::Upload|^Upload \(gl_device|GlDevice::DrawMesh|^DrawMesh \(gl_device"),
    ("draws in the driver (its shader variants, vertex data)", r"GlDevice::|\(gl_device\.cpp\)|DrawList::|"
                                                              r"\(draw_list\.cpp\)"),
    ("the font atlas", r"engine::Font::|\(font\.cpp\)|\(font_atlas"),
    ("textures, CPU side", r"engine::Texture::|stbi_|engine::Shapes::|IconSheet|FallbackFor|SwitchSprite|"
                           r"MakeIcon|LoadWordSprite|\((texture|shapes|icon_sheet|sprite)\.cpp\)"),
    ("meshes, CPU side", r"Builder::|engine::Primitives::|BuildRoadMesh|engine::Mesh::|\((primitives|mesh)\.cpp\)"),
    ("sound clips", r"engine::AudioClip::|Mix_Load|Mix_Quick|\(audio\.cpp\)"),
    ("the journal and the log", r"engine::Log::|KitJournal|Journal::|\((log|kit_journal)\.cpp\)"),
    ("the autoplay player", r"app::Autoplay::|\(autoplay\.cpp\)"),
    ("the window and the GL context", r"engine::Window::|engine::Host::|engine::Display|\((window|host|display)\.cpp\)"),
    ("scene objects, components and entities", r"^(engine|game|content|app|kits)::|\(\w+\.cpp\)"),
]
COMPILED = [(owner, re.compile(pattern)) for owner, pattern in RULES]

# Only our own frames and the libraries' entry points we call name an owner: the driver's inner
# functions say nothing about who asked. With debug information an inlined function of ours shows as
# its bare name and file ("Bind (gl_device.cpp)").
OUR_FILES = ("gl_device|vocabulary|font|font_atlas|texture|shapes|icon_sheet|sprite|primitives|mesh|road|audio|log|"
             "kit_journal|autoplay|window|host|display|game_object|scene|template|world|transform|draw_list|"
             "filter|storage|game_session|main|level_scene|screen_templates|game_content|configuration_file")
OURS = re.compile(r"^(engine|game|content|app|kits)::|^(Mix_|stbi_)|^[\w:~<>]+ \((" + OUR_FILES + r")\.(cpp|h)\)$")


def owner_of(frames):
    ours = [f for f in frames if OURS.search(f)]
    for owner, pattern in COMPILED:
        if any(pattern.search(frame) for frame in ours):
            return owner
    return "other (libraries, start-up)"


totals = {}
for line in open(sys.argv[1], errors="replace"):
    stack, _, cost = line.rstrip("\n").rpartition(" ")
    if not cost.isdigit():
        continue
    owner = owner_of([f for f in stack.split(";") if f])
    totals[owner] = totals.get(owner, 0) + int(cost)
print(json.dumps(dict(sorted(totals.items(), key=lambda kv: -kv[1]))))
