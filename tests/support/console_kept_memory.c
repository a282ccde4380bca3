/*
 * Preloaded into the sanitizer job: marks for the leak check the memory that
 * SDL_console keeps and that no caller can free, and nothing else. CON_Free
 * (and CON_Destroy, which ends in it) frees a console's lines and record but
 * not its surfaces nor its prompt; a CON_Init that fails (its font does not
 * load) returns null and keeps what it allocated before. A suppression could
 * only name CON_Init, in whose stack a console that the program loses is
 * allocated too: these blocks are ignored one by one instead, so that such a
 * console is still reported. Plain programs, without the sanitizer runtime,
 * pass every call on unchanged.
 */
#define _GNU_SOURCE
#include <SDL_console/SDL_console.h>
#include <dlfcn.h>
#include <pthread.h>
#include <stddef.h>

void __lsan_ignore_object(const void* block) __attribute__((weak));
int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                              void (*onFree)(const volatile void*)) __attribute__((weak));

/* The blocks that the thread inside CON_Init allocated and has not freed,
 * while it is inside. */
enum { MAX_RECORDED = 256 };
static const volatile void* recorded[MAX_RECORDED];
static int recordedCount;
static int recording;
static pthread_t recorder;

static int isRecorder(void)
{
    return __atomic_load_n(&recording, __ATOMIC_ACQUIRE) && pthread_equal(pthread_self(), recorder);
}

static void onMalloc(const volatile void* block, size_t size)
{
    (void)size;
    if (isRecorder() && recordedCount < MAX_RECORDED)
        recorded[recordedCount++] = block;
}

static void onFree(const volatile void* block)
{
    if (!isRecorder())
        return;
    for (int i = 0; i < recordedCount; ++i) {
        if (recorded[i] == block) {
            recorded[i] = recorded[--recordedCount];
            return;
        }
    }
}

static void ignore(const void* block)
{
    if (block && __lsan_ignore_object)
        __lsan_ignore_object(block);
}

/* An ignored block counts as reachable, and so does all it points to: a
 * surface's pixels, format and blit map. */
static void ignoreWhatFreeKeeps(const ConsoleInformation* console)
{
    if (!console)
        return;
    ignore(console->ConsoleSurface);
    ignore(console->InputBackground);
    ignore(console->BackgroundImage);
    ignore(console->Prompt);
}

ConsoleInformation* CON_Init(const char* fontName, SDL_Surface* displayScreen, int lines, SDL_Rect rect)
{
    static ConsoleInformation* (*libraryInit)(const char*, SDL_Surface*, int, SDL_Rect);
    static int hooked;
    if (!libraryInit)
        libraryInit = (ConsoleInformation * (*)(const char*, SDL_Surface*, int, SDL_Rect)) dlsym(RTLD_NEXT, "CON_Init");
    if (!hooked && __sanitizer_install_malloc_and_free_hooks)
        hooked = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;

    recorder = pthread_self();
    recordedCount = 0;
    __atomic_store_n(&recording, 1, __ATOMIC_RELEASE);
    ConsoleInformation* console = libraryInit(fontName, displayScreen, lines, rect);
    __atomic_store_n(&recording, 0, __ATOMIC_RELEASE);
    /* Left here, the addresses would keep the blocks reachable. */
    for (int i = 0; i < recordedCount; ++i) {
        if (!console)
            ignore((const void*)recorded[i]);
        recorded[i] = NULL;
    }
    return console;
}

void CON_Free(ConsoleInformation* console)
{
    static void (*libraryFree)(ConsoleInformation*);
    if (!libraryFree)
        libraryFree = (void (*)(ConsoleInformation*))dlsym(RTLD_NEXT, "CON_Free");
    ignoreWhatFreeKeeps(console);
    libraryFree(console);
}

void CON_Destroy(ConsoleInformation* console)
{
    static void (*libraryDestroy)(ConsoleInformation*);
    if (!libraryDestroy)
        libraryDestroy = (void (*)(ConsoleInformation*))dlsym(RTLD_NEXT, "CON_Destroy");
    ignoreWhatFreeKeeps(console);
    libraryDestroy(console);
}
