// No program is built from this file: faces meet faces through the vertex, face and edge passes.
