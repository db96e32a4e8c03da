// Linked before the property test's program when it is built for Node (emscripten): there getenv
// reads an environment of the program's own, so VELMOR_PROPERTY_TEXTS is copied into it.
Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
    const count = process.env.VELMOR_PROPERTY_TEXTS;
    if (count !== undefined) ENV.VELMOR_PROPERTY_TEXTS = count;
});
