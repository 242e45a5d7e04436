/*
 * Runs two identical Bullet worlds of cone-shaped compounds falling onto a two-box compound
 * ground, one with Bullet's compound-compound algorithm and one with NxCompoundPairAlgorithm
 * registered for compound pairs. After every step it checks that both have the same number of
 * manifolds and bit-identical body poses. ConePile owns the configuration, dispatcher, broadphase,
 * solver and world, together with every shape and body it creates.
 */
#include "host/physx/nx_compound_pair_algorithm.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A bare Bullet world of cone-like compounds (four leaning capsules and a sphere) tumbling onto
// and across a compound ground of two boxes, with Bullet's compound-compound algorithm or ours.
class ConePile {
public:
    static constexpr int kCones = 12;

    explicit ConePile(bool ours)
    {
        if (ours) {
            // Registered before any body is added, so every compound pair in this world gets the
            // new algorithm from its first contact.
            m_dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE, &NxCompoundPairAlgorithm::createFunc());
        }
        m_world.setGravity(btVector3(0, -9.81f, 0));
        auto ground = std::make_unique<btCompoundShape>();
        // Slab whose top lies at y = 0, plus a box at x = 3 tilted 0.3 rad about z to make a
        // slope.
        ground->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)), shape<btBoxShape>(btVector3(20, 0.5f, 20)));
        ground->addChildShape(btTransform(btQuaternion(btVector3(0, 0, 1), 0.3f), btVector3(3, 0, 0)), shape<btBoxShape>(btVector3(2, 0.5f, 4)));
        // Mass 0 makes the ground static.
        addBody(std::move(ground), 0, btTransform::getIdentity());
        for (int i = 0; i < kCones; ++i) {
            auto cone = std::make_unique<btCompoundShape>();
            for (int c = 0; c < 4; ++c) {
                // Four angles of 45, 135, 225 and 315 degrees around the y axis.
                const btScalar around = btScalar(c) * SIMD_HALF_PI + SIMD_PI / 4;
                // Each capsule leans 0.44 rad about z and is then turned to its angle about y.
                const btQuaternion lean = btQuaternion(btVector3(0, 1, 0), -around) * btQuaternion(btVector3(0, 0, 1), 0.44f);
                cone->addChildShape(btTransform(lean, btVector3(0.225f * std::cos(around), 0.475f, 0.225f * std::sin(around))),
                                    shape<btCapsuleShape>(0.15f, 0.95f));
            }
            cone->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.31f, 0)), shape<btSphereShape>(0.225f));
            // Staggered start: cone 5 starts at x 0.7, y 4.0, z 1.0, rotated 2.0 rad about a fixed
            // tilted axis.
            const btTransform pose(btQuaternion(btVector3(1, 0.3f, 0.2f).normalized(), 0.4f * btScalar(i)),
                                   btVector3(btScalar(i % 4) * 0.7f, 1.0f + 0.6f * btScalar(i), btScalar(i % 3) * 0.5f));
            btRigidBody& body = addBody(std::move(cone), 10, pose);
            // x velocity runs from -2 to 2 and z is -1 or 2, so the cones also hit each other.
            body.setLinearVelocity(btVector3(btScalar(i % 5) - 2, 0, btScalar(i % 2) * 3 - 1));
            body.setAngularVelocity(btVector3(0, btScalar(i % 3), 1));
        }
    }
    ~ConePile()
    {
        // Bodies are members declared after the world, so they are destroyed first; removing them
        // here keeps the world from holding pointers to freed bodies.
        for (const auto& body : m_bodies) {
            m_world.removeRigidBody(body.get());
        }
    }

    // With maxSubSteps 0, Bullet takes the given time as one fixed step with no interpolation.
    void step() { m_world.stepSimulation(1.0f / 60.0f, 0, 1.0f / 60.0f); }
    const btTransform& pose(size_t body) const { return m_bodies[body]->getWorldTransform(); }
    size_t bodies() const { return m_bodies.size(); }
    int manifolds() const { return m_dispatcher.getNumManifolds(); }

private:
    template <class Shape, class... Args>
    Shape* shape(Args&&... args)
    {
        m_shapes.push_back(std::make_unique<Shape>(std::forward<Args>(args)...));
        // m_shapes keeps ownership; the caller gets a typed pointer to pass to Bullet.
        return static_cast<Shape*>(m_shapes.back().get());
    }
    btRigidBody& addBody(std::unique_ptr<btCompoundShape> compound, btScalar mass, const btTransform& pose)
    {
        btVector3 inertia(0, 0, 0);
        // A static body keeps zero inertia.
        if (mass > 0) {
            compound->calculateLocalInertia(mass, inertia);
        }
        // No motion state, so pose() reads the body's own world transform.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
        info.m_startWorldTransform = pose;
        m_bodies.push_back(std::make_unique<btRigidBody>(info));
        m_world.addRigidBody(m_bodies.back().get());
        // The body holds only the raw pointer, so the compound is kept alive in m_shapes.
        m_shapes.push_back(std::move(compound));
        return *m_bodies.back();
    }

    btDefaultCollisionConfiguration m_configuration;
    btCollisionDispatcher m_dispatcher{&m_configuration};
    btDbvtBroadphase m_broadphase;
    btSequentialImpulseConstraintSolver m_solver;
    // Declared after the parts it is built from, so they exist when it is constructed.
    btDiscreteDynamicsWorld m_world{&m_dispatcher, &m_broadphase, &m_solver, &m_configuration};
    std::vector<std::unique_ptr<btCollisionShape>> m_shapes;
    std::vector<std::unique_ptr<btRigidBody>> m_bodies;
};

TEST(NxCompoundPairAlgorithm, MovesEveryBodyBitForBitAsBulletsOwnAlgorithm)
{
    // Any child pair found, kept or dropped otherwise, in another order, or collided where a
    // child stood at an earlier step, changes the poses within a few steps.
    ConePile bullet(false);
    ConePile ours(true);
    int mostManifolds = 0;
    // 300 steps are five seconds at 60 steps a second.
    for (int step = 0; step < 300; ++step) {
        bullet.step();
        ours.step();
        // ASSERT stops the test at the first step where the two worlds differ.
        ASSERT_EQ(ours.manifolds(), bullet.manifolds()) << "step " << step;
        mostManifolds = std::max(mostManifolds, bullet.manifolds());
        for (size_t body = 0; body < bullet.bodies(); ++body) {
            // memcmp demands bit-for-bit equal transforms, not just nearly equal ones.
            ASSERT_EQ(std::memcmp(&ours.pose(body), &bullet.pose(body), sizeof(btTransform)), 0) << "body " << body << " at step " << step;
        }
    }
    // More than 24 manifolds at some step shows the cones touched enough to exercise the
    // algorithm.
    EXPECT_GT(mostManifolds, 2 * ConePile::kCones) << "the cones met the ground and each other";
}

}  // namespace
