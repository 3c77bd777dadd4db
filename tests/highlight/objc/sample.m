// Sample for the Objective-C highlighter: every construct it tells apart.
/* A block comment over lines
   with @"quotes" and // no line comment inside. */
#import <Foundation/Foundation.h>
#import "Greeter.h"
#define GREETING_COUNT 3  /* a comment after a directive */
#if 0
dead code, drawn as a comment
#endif

NS_ASSUME_NONNULL_BEGIN

@protocol Greeting <NSObject>
- (NSString *)greet:(NSString *)name;
@optional
- (void)wave;
@end

@interface Greeter : NSObject <Greeting>
@property (nonatomic, copy, nullable) NSString *name;
@property (atomic, assign) NSInteger count;
+ (instancetype)greeterWithName:(NSString *)name;
@end

@implementation Greeter {
    BOOL _loud;
    CGFloat _ratio;
}

@synthesize count = _count;

+ (instancetype)greeterWithName:(NSString *)name {
    Greeter *g = [[self alloc] init];
    g.name = name;
    return g;
}

- (NSString *)greet:(NSString *)name {
    NSString *text = [NSString stringWithFormat:@"Hello, %@! \"%ld\" times\n", name, (long)self.count];
    NSArray<NSNumber *> *numbers = @[@1, @2.5, @(GREETING_COUNT), @YES];
    NSDictionary *options = @{@"loud": @(_loud), @"ratio": @1.5e-3};
    char c = 'x';
    unsigned long mask = 0xFFul;
    SEL action = @selector(wave);
    if ([self respondsToSelector:action] && mask > 0) {
        [self performSelector:action];
    }
    @try {
        [numbers objectAtIndex:10];
    } @catch (NSException *e) {
        NSLog(@"caught %@ (%c) %@", e.reason, c, options);
    } @finally {
        _ratio = 6.02E+23 / 2;
    }
    void (^block)(int) = ^(int n) { NSLog(@"block %d", n); };
    block(42);
    return text;
}

@end

NS_ASSUME_NONNULL_END

int main(int argc, const char *argv[]) {
    @autoreleasepool {
        Greeter *g = [Greeter greeterWithName:@"world"];
        NSLog(@"%@", [g greet:@"kiv"]);
    }
    return EXIT_SUCCESS;
}
